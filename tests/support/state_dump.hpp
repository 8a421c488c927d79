#pragma once
// The "name value" lines of a state dump written by zymborks-sim.
#include <fstream>
#include <map>
#include <string>

namespace zym::testing {

inline std::map<std::string, std::string> state(const std::string& file) {
    std::map<std::string, std::string> values;
    std::ifstream in(file);
    std::string name, value;
    while (in >> name && std::getline(in >> std::ws, value)) values[name] = value;
    return values;
}

}  // namespace zym::testing
