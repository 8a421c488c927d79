/*
 * Switches the whole process into a newly made directory and back, so relative names, in read and
 * write as in the code under test, resolve there. Nested objects must end in reverse order of
 * creation.
 */
#pragma once
// A fresh folder that is the current directory while the object lives, where the game
// keeps its high-score file.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zym::testing {

class TempDir {
public:
    TempDir() : previous_(std::filesystem::current_path()) {
        // mkdtemp overwrites the six X's in place, hence the writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "zymborks-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        // Leave the folder before it is deleted.
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        // A test may have taken away permissions that removal needs; the error_code overloads
        // report failure without throwing from the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    static void write(const std::string& name, const std::string& contents) {
        std::ofstream(name, std::ios::binary) << contents;
    }
    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace zym::testing
