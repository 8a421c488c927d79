// The runner's script reader on any text: a script error with its line, or events in
// time order; never a crash.
#include <cstdlib>
#include <sstream>

#include "backends/sim/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const std::vector<zym::ScriptEvent> events = zym::parse_script(in);
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i].time < 0 || (i > 0 && events[i].time < events[i - 1].last_time()) || events[i].line < 1) std::abort();
    } catch (const zym::ScriptError& e) {
        if (e.line() < 1) std::abort();
    }
    return 0;
}
