// Keys and gamepads in the window. Keys held repeat at the game's own pace, never the
// desktop's; losing the focus lets go of them. Gamepads, through SDL's virtual joystick
// (no hardware), plugged in while the game runs: their buttons and stick become the
// game's keys, with the same repeat, and unplugging lets go of everything. Keys and
// buttons bound anew give the game's keys in place of the defaults.
#include <gtest/gtest.h>

#include <vector>

#include "backends/sdl/sdl_platform.hpp"
#include "services/key_codes.hpp"
#include "services/keyboard.hpp"
#include "services/raster.hpp"
#include "timeline/key_repeat.hpp"

namespace zym {
namespace {

constexpr Nanos kMs = 1'000'000;

struct Stamped {
    Nanos time;
    std::uint8_t code;
    char ch;
};

class Keys : public KeySink {
public:
    explicit Keys(Platform& platform) : platform_(platform) {}
    void key_down(KeyPress key) override { got.push_back({platform_.now(), key.code, key.ch}); }
    // As the game's traps answer: F1 starts the pause while a game is in play.
    bool would_start(std::uint8_t code) const override { return in_play && code == key::kF1; }
    bool in_play = false;
    std::vector<Stamped> take() { return std::exchange(got, {}); }
    std::vector<Stamped> got;

private:
    Platform& platform_;
};

class InputTest : public ::testing::Test {
protected:
    InputTest() {
        // The test's window may not have the focus; a player's always does.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        raster.open_screen();
        open(Bindings());
    }
    ~InputTest() override { close(); }

    void open(const Bindings& bindings, bool pause_on_focus_loss = true) {
        SdlPlatform::Options options;
        options.pause_on_focus_loss = pause_on_focus_loss;
        options.title = "The Zymborks (gamepad test)";
        options.scale = 1;
        options.sound = false;
        options.bindings = bindings;
        platform = std::make_unique<SdlPlatform>(options);
        keys = std::make_unique<Keys>(*platform);
        platform->connect(keys.get(), nullptr, &raster);
    }
    void close() {
        platform->connect(nullptr, nullptr, nullptr);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        device = -1;
        platform.reset();
    }

    void plug_in() {
        SDL_VirtualJoystickDesc pad{};
        pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        pad.naxes = SDL_CONTROLLER_AXIS_MAX;
        pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        pad.name = "virtual pad";
        device = SDL_JoystickAttachVirtualEx(&pad);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        run(100);
    }
    // The window's game runs for `ms` milliseconds of its timeline.
    void run(int ms) {
        const Nanos end = platform->now() + ms * kMs;
        while (platform->now() < end) platform->sleep_until(end);
    }
    // A key event as the desktop sends it to the window.
    void key(Uint32 type, SDL_Scancode scancode, bool desktop_repeat = false) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = SDL_GetWindowID(platform->window());
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = desktop_repeat;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }
    // The text the desktop sends after a key-down of a printable key.
    void text(const char* typed) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(platform->window());
        SDL_strlcpy(event.text.text, typed, sizeof event.text.text);
        SDL_PushEvent(&event);
    }
    void lose_focus() {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(platform->window());
        event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&event);
    }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down); }
    // `b` held for 100 ms: the keys it gave by `after` ms after it was let go.
    std::vector<Stamped> tap(SDL_GameControllerButton b, int after) {
        button(b, true);
        run(100);
        button(b, false);
        run(after);
        return keys->take();
    }
    void stick(Sint16 x) { SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, x); }

    // `code` once, then at the game's own repeat from that first stamp.
    static void expect_repeating(const std::vector<Stamped>& got, std::uint8_t code, std::size_t at_least,
                                 std::size_t at_most) {
        ASSERT_GE(got.size(), at_least);
        EXPECT_LE(got.size(), at_most);
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].code, code) << k;
            if (k > 0) {
                EXPECT_EQ(got[k].time - got[0].time, KeyRepeat::kDelay + static_cast<Nanos>(k - 1) * KeyRepeat::kPeriod)
                    << k;
            }
        }
    }

    Raster raster;
    std::unique_ptr<SdlPlatform> platform;
    std::unique_ptr<Keys> keys;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST(SdlKeys, KeysGiveTheGamesKeysByTheirPlaceAsBound) {
    Bindings bound;
    bound.bind_keys(GameKey::left, {"A", "Left"});
    bound.bind_keys(GameKey::fire, {"Space", "F3"});
    bound.bind_keys(GameKey::pause, {"P"});
    const SdlKeyMap defaults{Bindings()}, keys{bound};
    const struct {
        SDL_Scancode scancode;
        KeyPress by_default, as_bound;
    } cases[] = {
        {SDL_SCANCODE_UP, {key::kUp, 0}, {}},  // fire is Space and F3 now
        {SDL_SCANCODE_KP_8, {key::kUp, 0}, {}},
        {SDL_SCANCODE_SPACE, {}, {key::kUp, 0}},  // no longer typed
        {SDL_SCANCODE_F3, {key::function(3), 0}, {key::kUp, 0}},
        {SDL_SCANCODE_LEFT, {key::kLeft, 0}, {key::kLeft, 0}},
        {SDL_SCANCODE_KP_4, {key::kLeft, 0}, {}},
        {SDL_SCANCODE_A, {}, {key::kLeft, 0}},
        {SDL_SCANCODE_RIGHT, {key::kRight, 0}, {key::kRight, 0}},
        {SDL_SCANCODE_KP_6, {key::kRight, 0}, {key::kRight, 0}},
        {SDL_SCANCODE_F1, {key::kF1, 0}, {}},
        {SDL_SCANCODE_ESCAPE, {key::kF1, 0}, {}},
        {SDL_SCANCODE_P, {}, {key::kF1, 0}},
        {SDL_SCANCODE_F2, {key::kF2, 0}, {key::kF2, 0}},
        {SDL_SCANCODE_F4, {key::kF4, 0}, {key::kF4, 0}},
        {SDL_SCANCODE_F10, {key::kF10, 0}, {key::kF10, 0}},
        {SDL_SCANCODE_DOWN, {key::kDown, 0}, {key::kDown, 0}},
        {SDL_SCANCODE_RETURN, {key::kEnter, kEnterByte}, {key::kEnter, kEnterByte}},
        {SDL_SCANCODE_BACKSPACE, {key::kBackspace, kBackspaceByte}, {key::kBackspace, kBackspaceByte}},
        {SDL_SCANCODE_B, {}, {}},  // letters come as text
    };
    for (const auto& c : cases) {
        const char* name = SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(defaults[c.scancode].code, c.by_default.code) << name;
        EXPECT_EQ(defaults[c.scancode].ch, c.by_default.ch) << name;
        EXPECT_EQ(keys[c.scancode].code, c.as_bound.code) << name;
        EXPECT_EQ(keys[c.scancode].ch, c.as_bound.ch) << name;
    }
}

TEST_F(InputTest, HeldKeysRepeatAtTheGamesPaceNotTheDesktops) {
    key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
    run(100);
    for (int i = 0; i < 5; ++i) {
        key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, true);  // the desktop's own repeats: ignored
        run(60);
    }
    key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
    run(300);
    expect_repeating(keys->take(), key::kRight, 4, 6);

    key(SDL_KEYDOWN, SDL_SCANCODE_F1);  // keys other than the arrows never repeat
    run(400);
    key(SDL_KEYUP, SDL_SCANCODE_F1);
    const std::vector<Stamped> f1 = keys->take();
    ASSERT_EQ(f1.size(), 1u);
    EXPECT_EQ(f1[0].code, key::kF1);

    // The arrow block and the keypad hold one key: it repeats until both are up.
    key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    run(100);
    key(SDL_KEYDOWN, SDL_SCANCODE_KP_4);
    run(100);
    key(SDL_KEYUP, SDL_SCANCODE_LEFT);
    run(330);
    key(SDL_KEYUP, SDL_SCANCODE_KP_4);
    run(300);
    const std::vector<Stamped> left = keys->take();
    ASSERT_GE(left.size(), 2u);
    EXPECT_EQ(left[0].code, key::kLeft);
    expect_repeating({left.begin() + 1, left.end()}, key::kLeft, 4, 6);  // from the keypad's press

    // Losing the focus lets go of a held key: its release goes to another window.
    key(SDL_KEYDOWN, SDL_SCANCODE_UP);
    run(330);
    lose_focus();
    run(400);
    expect_repeating(keys->take(), key::kUp, 2, 4);
}

TEST_F(InputTest, LosingTheFocusInPlayPausesAsF1DoesWhereTheSettingSays) {
    const struct {
        bool setting, in_play;
        std::size_t f1s;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    for (const auto& c : cases) {
        close();
        open(Bindings(), c.setting);
        keys->in_play = c.in_play;
        run(50);
        const Nanos lost = platform->now();
        lose_focus();
        run(100);
        const std::vector<Stamped> got = keys->take();
        ASSERT_EQ(got.size(), c.f1s) << c.setting << c.in_play;
        for (const Stamped& f1 : got) {
            EXPECT_EQ(f1.code, key::kF1);
            EXPECT_EQ(f1.ch, 0);
            EXPECT_LT(f1.time - lost, 50 * kMs);  // when it went, not later
        }
    }
}

TEST_F(InputTest, BoundKeysAndButtonsGiveTheGamesKeysAndNothingElse) {
    close();
    Bindings bound;
    bound.bind_keys(GameKey::fire, {"Space"});
    bound.bind_keys(GameKey::left, {"A"});
    bound.bind_buttons(GameKey::fire, {"b"});
    bound.bind_buttons(GameKey::pause, {"x"});
    open(bound);

    // Held, a bound key repeats as its game key does; its letter is not typed.
    key(SDL_KEYDOWN, SDL_SCANCODE_A);
    text("a");
    run(330);
    key(SDL_KEYUP, SDL_SCANCODE_A);
    run(300);
    const std::vector<Stamped> left = keys->take();
    expect_repeating(left, key::kLeft, 2, 4);
    for (const Stamped& got : left) EXPECT_EQ(got.ch, 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    text(" ");
    run(100);
    key(SDL_KEYUP, SDL_SCANCODE_SPACE);
    run(100);
    const std::vector<Stamped> fire = keys->take();
    ASSERT_EQ(fire.size(), 1u);
    EXPECT_EQ(fire[0].code, key::kUp);
    EXPECT_EQ(fire[0].ch, 0);
    // Up fired by default only; a letter nobody bound is typed.
    key(SDL_KEYDOWN, SDL_SCANCODE_UP);
    key(SDL_KEYDOWN, SDL_SCANCODE_B);
    text("b");
    run(100);
    key(SDL_KEYUP, SDL_SCANCODE_UP);
    key(SDL_KEYUP, SDL_SCANCODE_B);
    const std::vector<Stamped> typed = keys->take();
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].code, 0);
    EXPECT_EQ(typed[0].ch, 'b');

    plug_in();
    const std::pair<SDL_GameControllerButton, std::uint8_t> taps[] = {
        {SDL_CONTROLLER_BUTTON_B, key::kUp},
        {SDL_CONTROLLER_BUTTON_X, key::kF1},
        {SDL_CONTROLLER_BUTTON_A, 0},  // fire by default only
        {SDL_CONTROLLER_BUTTON_BACK, 0},
        {SDL_CONTROLLER_BUTTON_START, key::kF2},
    };
    for (const auto& [b, code] : taps) {
        const std::vector<Stamped> got = tap(b, 100);
        ASSERT_EQ(got.size(), code ? 1u : 0u) << b;
        if (code) {
            EXPECT_EQ(got[0].code, code) << b;
        }
    }
}

TEST_F(InputTest, ButtonsAreTheGamesKeys) {
    plug_in();
    const std::pair<SDL_GameControllerButton, std::uint8_t> taps[] = {
        {SDL_CONTROLLER_BUTTON_A, key::kUp},      // fire
        {SDL_CONTROLLER_BUTTON_START, key::kF2},  // F2
        {SDL_CONTROLLER_BUTTON_BACK, key::kF1},   // F1
        {SDL_CONTROLLER_BUTTON_GUIDE, key::kF10},  // F10
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, key::kLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, key::kRight},
    };
    for (const auto& [b, code] : taps) {
        const std::vector<Stamped> got = tap(b, 400);  // past the repeat's delay: nothing repeats
        ASSERT_EQ(got.size(), 1u) << b;
        EXPECT_EQ(got[0].code, code) << b;
    }
    button(SDL_CONTROLLER_BUTTON_X, true);  // no use in the game
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    run(100);
    EXPECT_TRUE(keys->take().empty());
}

TEST_F(InputTest, HeldDirectionsAndFireRepeatAtTheGamesOwnPace) {
    plug_in();
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    run(430);  // the press, then repeats at 250, 300, 350, 400 ms
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    run(300);
    expect_repeating(keys->take(), key::kLeft, 4, 6);

    stick(12000);  // less than half the travel: nothing
    run(300);
    EXPECT_TRUE(keys->take().empty());
    stick(20000);
    run(330);
    stick(0);
    run(300);
    expect_repeating(keys->take(), key::kRight, 2, 4);
    stick(-32768);
    run(330);
    stick(-12000);  // back inside half the travel: let go
    run(300);
    expect_repeating(keys->take(), key::kLeft, 2, 4);

    // Unplugged while fire is held: the repeat stops with the pad.
    button(SDL_CONTROLLER_BUTTON_A, true);
    run(330);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    device = -1;
    run(400);
    expect_repeating(keys->take(), key::kUp, 2, 4);
}

}  // namespace
}  // namespace zym
