#pragma once
// The best score in the player's data folder: the file made there, holding 0, the
// first time the game starts.
#include <filesystem>
#include <string>

namespace zym {

// The high-score file in `folder`, made with the folder, holding 0, the first time; a
// file already there is left as it is. Throws std::runtime_error naming the path on
// failure.
std::string prepare_score_file_in(const std::filesystem::path& folder);

// The same in the player's data folder of this system (files::player_data_folder()).
std::string prepare_player_score_file();

}  // namespace zym
