#include "system/player_folders.hpp"

#include <filesystem>
#include <stdexcept>

#include "system/file_system.hpp"

namespace zym {

namespace {

std::filesystem::path xdg_folder(const char* xdg, const char* home, const char* fallback) {
    namespace fs = std::filesystem;
    if (xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "zymborks";
    if (home && *home) return fs::path(home) / fallback / "zymborks";
    return {};
}

}  // namespace

std::filesystem::path xdg_data_folder(const char* xdg_data_home, const char* home) {
    const std::filesystem::path folder = xdg_folder(xdg_data_home, home, ".local/share");
    if (folder.empty())
        throw std::runtime_error("neither XDG_DATA_HOME nor HOME says where the data folder is (--here keeps the "
                                 "best score in the current folder)");
    return folder;
}

std::filesystem::path xdg_config_folder(const char* xdg_config_home, const char* home) {
    const std::filesystem::path folder = xdg_folder(xdg_config_home, home, ".config");
    if (folder.empty()) throw std::runtime_error("neither XDG_CONFIG_HOME nor HOME says where the settings folder is");
    return folder;
}

std::string player_settings_file() {
    try {
        return files::utf8(files::player_settings_folder() / "zymborks.conf");
    } catch (const std::runtime_error&) {
        return {};  // nowhere to look: no settings file
    }
}

}  // namespace zym
