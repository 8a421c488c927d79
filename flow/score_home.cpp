#include "flow/score_home.hpp"

#include <filesystem>
#include <stdexcept>

#include "flow/high_score.hpp"
#include "services/errors.hpp"

namespace zym {

std::string prepare_home_score_file(const char* xdg_data_home, const char* home) {
    namespace fs = std::filesystem;
    fs::path data;
    if (xdg_data_home && fs::path(xdg_data_home).is_absolute())
        data = xdg_data_home;
    else if (home && *home)
        data = fs::path(home) / ".local/share";
    else
        throw std::runtime_error("--home: neither XDG_DATA_HOME nor HOME says where the home folder is");
    const fs::path folder = data / "zymborks";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw std::runtime_error("cannot make " + folder.string() + ": " + error.message());
    const std::string file = (folder / kHighScoreFile).string();
    if (!fs::exists(file, error)) {
        try {
            save_high_score(file, 0);
        } catch (const FatalError& e) {
            throw std::runtime_error("cannot make " + file + ": " + e.what());
        }
    }
    return file;
}

}  // namespace zym
