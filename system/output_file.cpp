#include "system/output_file.hpp"

#include <filesystem>

namespace zym {

namespace {

namespace fs = std::filesystem;

// Where writing `path` would put the file: through the symbolic links it names, even
// those that lead to no file yet, which the write would make.
fs::path place_of(fs::path path, std::error_code& error) {
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hops) {
        const fs::path target = fs::read_symlink(path, error);
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return fs::weakly_canonical(path, error);
}

}  // namespace

void check_output_file(const std::string& path, const std::string& score_path, const std::string& doing) {
    const auto score_file = [&] {
        return OutputRefused("will not " + doing + " " + path + ": it is the best-score file " + score_path);
    };
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        // A new file: under the best score's own name, the game would read it as its score.
        if (!fs::exists(score_path, error) && place_of(path, error) == place_of(score_path, error)) throw score_file();
    } else if (error) {
        throw OutputRefused("cannot write " + path + ": " + error.message());
    } else if (status.type() != fs::file_type::regular) {
        throw OutputRefused("cannot " + doing + " " + path + ": not a regular file");
    } else if (fs::equivalent(path, score_path, error)) {
        throw score_file();
    }
}

}  // namespace zym
