#include "flow/score_home.hpp"

#include <filesystem>
#include <stdexcept>

#include "flow/file_system.hpp"
#include "flow/high_score.hpp"
#include "services/errors.hpp"

namespace zym {

std::filesystem::path xdg_data_folder(const char* xdg_data_home, const char* home) {
    namespace fs = std::filesystem;
    if (xdg_data_home && fs::path(xdg_data_home).is_absolute()) return fs::path(xdg_data_home) / "zymborks";
    if (home && *home) return fs::path(home) / ".local/share/zymborks";
    throw std::runtime_error("--home: neither XDG_DATA_HOME nor HOME says where the home folder is");
}

std::string prepare_player_score_file() { return prepare_score_file_in(files::player_data_folder()); }

std::string prepare_score_file_in(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw std::runtime_error("cannot make " + files::utf8(folder) + ": " + error.message());
    const std::string file = files::utf8(folder / kHighScoreFile);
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
