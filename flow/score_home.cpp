/*
 * Makes sure a high-score file exists and hands back its path as text. The folder is made first,
 * since the file is saved inside it.
 */
#include "flow/score_home.hpp"

#include <stdexcept>

#include "flow/high_score.hpp"
#include "play/game.hpp"
#include "services/errors.hpp"
#include "system/file_system.hpp"
#include "system/player_folders.hpp"

namespace zym {

std::string prepare_player_score_file() { return prepare_score_file_in(files::player_data_folder()); }

std::string prepare_score_file_in(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    make_player_folder(folder);
    std::error_code error;
    const std::string file = files::utf8(folder / kHighScoreFile);
    // With an error code, exists() returns false rather than throwing, so a path that cannot be
    // examined also goes on to the save.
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
