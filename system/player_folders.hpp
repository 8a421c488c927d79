#pragma once
// Where the player's own files live, the best score and the settings: the player's data
// and settings folders, as each system names them. The rules are pure functions of the
// environment's values; player_data_folder() and the rest apply this system's rule to
// this process's environment, and make_player_folder() makes the folders.
#include <filesystem>
#include <string>

namespace zym {

// The game's folder by the XDG rule, from the environment's values (null or empty:
// unset; a relative XDG_DATA_HOME is ignored): $XDG_DATA_HOME/zymborks, by default
// ~/.local/share/zymborks. Throws std::runtime_error when neither says where.
std::filesystem::path xdg_data_folder(const char* xdg_data_home, const char* home);
// The same for the settings: $XDG_CONFIG_HOME/zymborks, by default ~/.config/zymborks.
std::filesystem::path xdg_config_folder(const char* xdg_config_home, const char* home);
// The game's folder by the Windows rule, from the environment's values (null or empty:
// unset; a relative APPDATA is ignored, as XDG_DATA_HOME is):
// %APPDATA%\zymborks, by default %USERPROFILE%\AppData\Roaming\zymborks, for the best
// score and the settings alike. Throws std::runtime_error when neither says where.
std::filesystem::path app_data_folder(const wchar_t* app_data, const wchar_t* user_profile);

// Makes `folder` and those missing above it, each for the player alone (0700, as XDG
// asks); folders already there are left as they are. Throws std::runtime_error naming
// the folder on failure.
void make_player_folder(const std::filesystem::path& folder);

// The settings file zymborks.conf in the player's settings folder of this system
// (files::player_settings_folder()); empty when the environment names none.
std::string player_settings_file();

}  // namespace zym

namespace zym::files {

// The game's folder among the player's data on this system, from this process's
// environment: xdg_data_folder on POSIX systems, app_data_folder on Windows. Throws
// std::runtime_error when the environment names none.
std::filesystem::path player_data_folder();
// The folder of the player's settings: xdg_config_folder on POSIX systems; beside the
// best score on Windows. Throws as player_data_folder() does.
std::filesystem::path player_settings_folder();
// Those two folders as the help names them.
extern const char* const kPlayerDataFolderText;
extern const char* const kPlayerSettingsFolderText;

}  // namespace zym::files
