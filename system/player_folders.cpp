/*
 * Turns environment values into the folders for the best score and the settings, and makes such
 * folders on disk. The rules take the values as arguments, so either system's rule can run on any
 * system; the functions in zym::files read the real environment and pass it to the rule chosen at
 * compile time. Finding a folder touches no disk: a caller that needs it to exist passes the
 * result to make_player_folder.
 */
#include "system/player_folders.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "system/file_system.hpp"

namespace zym {

namespace {

std::filesystem::path xdg_folder(const char* xdg, const char* home, const char* fallback) {
    namespace fs = std::filesystem;
    // The null test comes first because a path cannot be built from a null pointer. An empty value
    // is not absolute, so it falls through to `home` as an unset one does.
    if (xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "zymborks";
    if (home && *home) return fs::path(home) / fallback / "zymborks";
    // An empty path means neither value helped; both callers turn it into an exception with their
    // own text.
    return {};
}

// Makes `folder` after the folders missing above it, each 0700; a failure in `error`.
void make_folders(const std::filesystem::path& folder, std::error_code& error) {
    namespace fs = std::filesystem;
    if (fs::is_directory(folder, error)) return;
    // Ends the recursion at a root such as / or at a single relative name, which have nothing
    // further above to make. With /home/p present and .local missing, .local is made first, then
    // share, then zymborks.
    if (folder.has_relative_path() && folder.has_parent_path()) {
        make_folders(folder.parent_path(), error);
        if (error) return;
    }
    // create_directory returns false for a folder that has meanwhile appeared, so its permissions
    // stay untouched.
    if (fs::create_directory(folder, error)) fs::permissions(folder, fs::perms::owner_all, error);
}

// Windows' own rule, on any system: a drive and a separator (C:\ or C:/) or a share
// (\\server\share) begins an absolute path; \Users and C:Users hang on the current drive.
bool windows_absolute(std::wstring_view path) {
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    const auto drive = [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
    // The length is tested before any index is read.
    if (path.size() >= 3 && drive(path[0]) && path[1] == L':' && separator(path[2])) return true;
    return path.size() >= 2 && separator(path[0]) && separator(path[1]);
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

std::filesystem::path app_data_folder(const wchar_t* app_data, const wchar_t* user_profile) {
    namespace fs = std::filesystem;
    if (app_data && windows_absolute(app_data)) return fs::path(app_data) / L"zymborks";
    if (user_profile && *user_profile) return fs::path(user_profile) / L"AppData" / L"Roaming" / L"zymborks";
    throw std::runtime_error("neither APPDATA nor USERPROFILE says where the data folder is (--here keeps the best "
                             "score in the current folder)");
}

void make_player_folder(const std::filesystem::path& folder) {
    std::error_code error;
    make_folders(folder, error);
    // Names the folder asked for, even when one above it failed.
    if (error) throw std::runtime_error("cannot make " + files::utf8(folder) + ": " + error.message());
}

std::string player_settings_file() {
    try {
        return files::utf8(files::player_settings_folder() / "zymborks.conf");
    } catch (const std::runtime_error&) {
        return {};  // nowhere to look: no settings file
    }
}

}  // namespace zym

namespace zym::files {

#ifdef _WIN32
// Windows keeps the environment in UTF-16; its narrow form is in the code page, which
// may not hold the player's name.
std::filesystem::path player_data_folder() { return app_data_folder(_wgetenv(L"APPDATA"), _wgetenv(L"USERPROFILE")); }
std::filesystem::path player_settings_folder() { return player_data_folder(); }
const char* const kPlayerDataFolderText = "%APPDATA%\\zymborks\\";
const char* const kPlayerSettingsFolderText = "%APPDATA%\\zymborks\\";
#else
std::filesystem::path player_data_folder() { return xdg_data_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }
std::filesystem::path player_settings_folder() {
    return xdg_config_folder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}
// These texts repeat the rules by hand: change them together with the fallbacks above.
const char* const kPlayerDataFolderText = "$XDG_DATA_HOME/zymborks/ (by default ~/.local/share/zymborks/)";
const char* const kPlayerSettingsFolderText = "$XDG_CONFIG_HOME/zymborks/ (by default ~/.config/zymborks/)";
#endif

}  // namespace zym::files
