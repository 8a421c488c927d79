/*
 * Works out the player's data and settings folders and gets the score file ready in the data
 * folder. Both XDG lookups share one helper, whose empty path means "nowhere"; each caller turns
 * that into its own error. The folder is made before the score file, while the settings path is
 * only put together and nothing is created for it.
 */
#include "flow/score_home.hpp"

#include <filesystem>
#include <stdexcept>

#include "flow/file_system.hpp"
#include "flow/high_score.hpp"
#include "services/errors.hpp"

namespace zym {

namespace {

std::filesystem::path xdg_folder(const char* xdg, const char* home, const char* fallback) {
    namespace fs = std::filesystem;
    // The null test must come first, as a path cannot be built from null. With "data" and
    // "/home/p", the relative value is passed over and /home/p/.local/share/zymborks results.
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

std::string prepare_player_score_file() { return prepare_score_file_in(files::player_data_folder()); }

std::string player_settings_file() {
    try {
        return files::utf8(files::player_settings_folder() / "zymborks.conf");
    } catch (const std::runtime_error&) {
        return {};  // nowhere to look: no settings file
    }
}

std::string prepare_score_file_in(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw std::runtime_error("cannot make " + files::utf8(folder) + ": " + error.message());
    const std::string file = files::utf8(folder / kHighScoreFile);
    // A check that fails also gives false, so the save is tried and can report the reason. Saving
    // 0 cannot lower a score that another game stores in between.
    if (!fs::exists(folder / kHighScoreFile, error)) {
        try {
            save_high_score(file, 0);
        } catch (const FatalError& e) {
            throw std::runtime_error("cannot make " + file + ": " + e.what());
        }
    }
    return file;
}

}  // namespace zym
