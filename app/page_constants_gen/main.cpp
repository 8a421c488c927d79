// Build-time tool: writes constants.js, the numbers the page's scripts and the game's
// worker share with the game's C++, so that the JavaScript copies none of them by hand:
// the picture's size, the sound's rate and bursts, the packing of the page's events,
// the state bits, the PC key codes and buffer bytes of the keys the page sends as they
// are (touch controls, the stick, typed text), the stick's half way, the browser's codes
// of the bindable keys in the order of their places, and the standard indices of the
// bindable pad buttons. The same sources always give the same bytes.
// Usage: page_constants_gen OUTPUT.js
#include <cstdio>
#include <string>
#include <utility>

#include "backends/web/web_protocol.hpp"
#include "services/key_codes.hpp"
#include "services/keyboard.hpp"
#include "services/raster.hpp"
#include "timeline/key_places.hpp"
#include "timeline/timeline.hpp"

namespace {

namespace key = zym::key;
namespace web = zym::web;

std::string hex(int code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

// The keys the page sends as they are, by the names its scripts use (the touch
// controls' data-key).
std::string key_codes() {
    std::string text;
    const std::pair<const char*, int> named[] = {{"Backspace", key::kBackspace}, {"Enter", key::kEnter},
                                                 {"Up", key::kUp},               {"Left", key::kLeft},
                                                 {"Right", key::kRight}};
    for (const auto& [name, code] : named) text += std::string(name) + ": " + hex(code) + ", ";
    for (int n = 1; n <= 10; ++n) text += "F" + std::to_string(n) + ": " + hex(key::function(n)) + (n < 10 ? ", " : "");
    return text;
}

// A key's place is its index here.
std::string key_places() {
    std::string text;
    for (const zym::KeyPlace& place : zym::key_places())
        text += (text.empty() ? "'" : ", '") + std::string(place.code) + "'";
    return text;
}

std::string pad_buttons() {
    std::string text;
    for (const zym::PadButton& button : zym::pad_buttons())
        text += (text.empty() ? "" : ", ") + std::to_string(button.index);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.js\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// Written at build time by page_constants_gen from the game's C++: change that, not\n"
                 "// this.\n"
                 "var zymConstants = {\n"
                 "  width: %d,\n"
                 "  height: %d,\n"
                 "  sampleRate: %d,\n"
                 "  burst: %d,\n"
                 "  burstsAhead: %d,\n"
                 "  event: { keyDown: %d, keyUp: %d, focusLost: %d, placeDown: %d, buttonDown: %d, kindShift: %d, "
                 "sourceShift: %d, codeShift: %d, noSource: %d },\n"
                 "  state: { paused: %d, codePrompt: %d },\n"
                 "  key: { %s },\n"
                 "  byte: { Enter: %d, Backspace: %d },\n"
                 "  keyPlaces: [%s],\n"
                 "  padButtons: [%s],\n"
                 "  stickHalfWay: %g,\n"
                 "};\n",
                 zym::kScreenWidth, zym::kScreenHeight, zym::kSampleRate, web::kBurst, web::kBurstsAhead, web::kKeyDown,
                 web::kKeyUp, web::kFocusLost, web::kPlaceDown, web::kButtonDown, web::kKindShift, web::kSourceShift,
                 web::kCodeShift, web::kNoSource, web::kStatePaused, web::kStateCodePrompt, key_codes().c_str(), zym::kEnterByte, zym::kBackspaceByte,
                 key_places().c_str(), pad_buttons().c_str(), web::kStickHalfWay);
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
