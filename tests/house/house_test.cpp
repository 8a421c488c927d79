// The house as its maintainers read it: every include runs down the layers, and every
// file the design in docs/ names is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zym::testing {
namespace {

namespace fs = std::filesystem;
const fs::path kTop = ZYM_SOURCE_DIR;

std::string text_of(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The layer a file of the tree belongs to: its folder, with a back end or a program
// counted as a layer of its own.
std::string layer_of(const std::string& relative) {
    const auto slash = relative.find('/');
    if (slash == std::string::npos) return "";
    const std::string top = relative.substr(0, slash);
    if (top == "backends" || top == "app") {
        const auto second = relative.find('/', slash + 1);
        return second == std::string::npos ? top : relative.substr(0, second);
    }
    return top;
}

// What each layer may include besides itself. `scene/` and `flow/` define members of
// the one `Game`, so they see its declaration; nothing of the game sees a back end.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"services", {}},
    {"scene", {"services", "play/game.hpp"}},
    {"play", {"services", "scene"}},
    {"system", {"services"}},
    {"flow", {"services", "scene", "play", "system"}},
    {"timeline", {"services", "system"}},
    {"backends/sdl", {"services", "timeline"}},
    {"backends/sim", {"services", "timeline", "system"}},
    {"backends/web", {"services", "timeline"}},
};

TEST(Layers, NoIncludeRunsFromALowerLayerToAHigherOne) {
    const std::regex include(R"re(#include "([a-z_]+/[A-Za-z0-9_./]+)")re");
    std::vector<std::string> upward;
    std::size_t arrows = 0;
    for (const auto& [layer, allowed] : kMayInclude) {
        for (const auto& entry : fs::recursive_directory_iterator(kTop / layer)) {
            const std::string name = entry.path().string();
            if (!name.ends_with(".cpp") && !name.ends_with(".hpp")) continue;
            const std::string from = fs::relative(entry.path(), kTop).generic_string();
            const std::string text = text_of(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) {
                const std::string to = (*it)[1];
                const std::string to_layer = layer_of(to);
                ++arrows;
                if (to_layer == layer || allowed.count(to_layer) || allowed.count(to)) continue;
                upward.push_back(from + " -> " + to);
            }
        }
    }
    EXPECT_GT(arrows, 100u) << "the includes were not found where the layers are";
    std::string report;
    for (const std::string& arrow : upward) report += "\n  " + arrow;
    EXPECT_TRUE(upward.empty()) << "includes that run up a layer or into another back end:" << report;
}

TEST(Design, EveryFileTheDocumentsNameExists) {
    ASSERT_TRUE(fs::exists(kTop / "docs/architecture.md"));
    // A path with a folder and an extension, in backticks, as the documents name files.
    const std::regex named(R"re(`([A-Za-z0-9_.-]+(?:/[A-Za-z0-9_.-]+)+\.(?:cpp|hpp|js|py|html|md|in|cmake|sh|nsi|sim|txt|json))`)re");
    std::set<std::string> missing;
    std::size_t names = 0;
    for (const auto& entry : fs::directory_iterator(kTop / "docs")) {
        if (entry.path().extension() != ".md") continue;
        const std::string text = text_of(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) {
            ++names;
            const std::string file = (*it)[1];
            // Files of the build folder are made by the build.
            if (file.starts_with("build/")) continue;
            if (!fs::exists(kTop / file)) missing.insert(entry.path().filename().string() + ": " + file);
        }
    }
    EXPECT_GT(names, 20u) << "the documents name hardly any file";
    std::string report;
    for (const std::string& file : missing) report += "\n  " + file;
    EXPECT_TRUE(missing.empty()) << "files the documents name that are not there:" << report;
}

}  // namespace
}  // namespace zym::testing
