#pragma once
// Where the player's own files live, the best score and the settings: the player's data
// and settings folders, as the desktop names them.
#include <filesystem>
#include <string>

namespace zym {

// The game's folder by the XDG rule, from the environment's values (null or empty:
// unset; a relative XDG_DATA_HOME is ignored): $XDG_DATA_HOME/zymborks, by default
// ~/.local/share/zymborks. Throws std::runtime_error when neither says where.
std::filesystem::path xdg_data_folder(const char* xdg_data_home, const char* home);
// The same for the settings: $XDG_CONFIG_HOME/zymborks, by default ~/.config/zymborks.
std::filesystem::path xdg_config_folder(const char* xdg_config_home, const char* home);

// The settings file zymborks.conf in the player's settings folder of this system
// (files::player_settings_folder()); empty when the environment names none.
std::string player_settings_file();

}  // namespace zym
