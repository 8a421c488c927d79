#pragma once
// Where the best score lives for a game started from the desktop's menu, whose current
// folder is no place of its own: the player's data folder.
#include <string>

namespace zym {

// The high-score file in $XDG_DATA_HOME/zymborks/ (by default ~/.local/share/zymborks/),
// from the environment's values (null or empty: unset; a relative XDG_DATA_HOME is
// ignored). Makes the folder, and a file holding 0, the first time; a file already
// there is left as it is. Throws std::runtime_error naming the path on failure.
std::string prepare_home_score_file(const char* xdg_data_home, const char* home);

}  // namespace zym
