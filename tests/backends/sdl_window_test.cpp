// The real window: a known raster presented through the SDL back end shows its palette
// colours at the expected places of the window, scaled by a whole factor. The test runs
// its own Xvfb, so it needs no desktop.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "backends/sdl/sdl_platform.hpp"
#include "services/raster.hpp"
#include "support/window_driver.hpp"
#include "support/xvfb.hpp"
// X11 defines macros such as None and Bool: its headers come after everything else.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zym {
namespace {

class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        server_ = std::make_unique<testing::Xvfb>("1600x1200x24");
        ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start (is the xvfb package installed?)";
        setenv("DISPLAY", server_->display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    void TearDown() override { server_.reset(); }

private:
    std::unique_ptr<testing::Xvfb> server_;
};

const auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

struct Screenshot {
    XImage* image = nullptr;
    int x = 0, y = 0;  // on the screen
    int width = 0, height = 0;
    Rgb at(int x, int y) const {
        const unsigned long p = XGetPixel(image, x, y);
        return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
    }
};

// The window's part of the screen, read from the root window.
Screenshot grab(Display* display, SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    EXPECT_TRUE(SDL_GetWindowWMInfo(window, &info));
    XWindowAttributes attributes;
    XGetWindowAttributes(display, info.info.x11.window, &attributes);
    Screenshot shot;
    ::Window child;
    XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &shot.x, &shot.y, &child);
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.image =
        XGetImage(display, DefaultRootWindow(display), shot.x, shot.y, shot.width, shot.height, AllPlanes, ZPixmap);
    return shot;
}

// Lets the window settle, then shows the picture.
void settle(SdlPlatform& platform) {
    platform.sleep_until(platform.now() + 400'000'000);
    platform.present();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

void expect_colour(const Screenshot& shot, int x, int y, const Rgb& expected, const std::string& where) {
    const Rgb got = shot.at(x, y);
    EXPECT_EQ(got.r, expected.r) << where;
    EXPECT_EQ(got.g, expected.g) << where;
    EXPECT_EQ(got.b, expected.b) << where;
}

// The bands of the test picture, seen at `scale` from (`left`, `top`) of the window.
void expect_bands(const Screenshot& shot, int scale, int left, int top) {
    for (int c = 0; c < 16; ++c) {
        expect_colour(shot, left + scale * (c * 40 + 20), top + scale * 100, kPalette[c],
                      "top band " + std::to_string(c) + " at scale " + std::to_string(scale));
        expect_colour(shot, left + scale * (c * 40 + 1), top + scale * 479, kPalette[15 - c],
                      "bottom band " + std::to_string(c) + " at scale " + std::to_string(scale));
    }
}

TEST(SdlWindow, ShowsThePaletteColoursWhereTheRasterHasThem) {
    (void)kXvfb;
    Raster raster;
    raster.open_screen();
    for (int c = 0; c < 16; ++c) raster.fill_box(c * 40, 0, c * 40 + 39, 239, c);
    for (int c = 0; c < 16; ++c) raster.fill_box(c * 40, 240, c * 40 + 39, 479, 15 - c);
    SdlPlatform platform(SdlPlatform::Options{"The Zymborks (test)", false});
    platform.connect(nullptr, nullptr, &raster);
    settle(platform);

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // The window opens at the largest whole scale that fits the 1600 x 1200 screen.
    Screenshot shot = grab(display, platform.window());
    ASSERT_NE(shot.image, nullptr);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 960);
    expect_bands(shot, 2, 0, 0);
    XDestroyImage(shot.image);

    // Resized, the picture keeps a whole scale and its aspect, centred, black around it.
    const struct {
        int width, height, scale;
    } sizes[] = {{1300, 1000, 2}, {700, 500, 1}, {900, 1100, 1}};
    for (const auto& size : sizes) {
        SDL_SetWindowPosition(platform.window(), 0, 0);
        SDL_SetWindowSize(platform.window(), size.width, size.height);
        settle(platform);
        shot = grab(display, platform.window());
        ASSERT_EQ(shot.width, size.width);
        ASSERT_EQ(shot.height, size.height);
        const int left = (size.width - 640 * size.scale) / 2, top = (size.height - 480 * size.scale) / 2;
        expect_bands(shot, size.scale, left, top);
        expect_colour(shot, left - 1, top + 10, kPalette[0], "left border");
        expect_colour(shot, left + 10, top - 1, kPalette[0], "top border");
        XDestroyImage(shot.image);
    }
    XCloseDisplay(display);
}

TEST(SdlWindow, AScaleThatDoesNotFitIsBroughtDownSayingSo) {
    SdlPlatform::Options options;
    options.scale = 16;
    options.sound = false;
    ::testing::internal::CaptureStderr();
    SdlPlatform platform(options);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "zymborks: a window at scale 16 does not fit the desktop (1600 x 1200): scale 2 instead\n");
    int width = 0, height = 0;
    SDL_GetWindowSize(platform.window(), &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 960);
}

// Alt+Enter: the window covers the screen, the picture whole-number scaled and centred in
// it, no pointer over it; Alt+Enter again puts the window back as it was.
void expect_full_screen_and_back() {
    Raster raster;
    raster.open_screen();
    for (int c = 0; c < 16; ++c) raster.fill_box(c * 40, 0, c * 40 + 39, 239, c);
    for (int c = 0; c < 16; ++c) raster.fill_box(c * 40, 240, c * 40 + 39, 479, 15 - c);
    SdlPlatform::Options options;
    options.scale = 1;
    options.sound = false;
    SdlPlatform platform(options);
    platform.connect(nullptr, nullptr, &raster);
    settle(platform);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Screenshot windowed = grab(display, platform.window());
    XDestroyImage(windowed.image);
    EXPECT_EQ(windowed.width, 640);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    const auto alt_enter = [&] {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(platform.window());
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = SDL_SCANCODE_RETURN;
        event.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&event);
        settle(platform);
    };
    alt_enter();
    Screenshot shot = grab(display, platform.window());
    EXPECT_EQ(shot.x, 0);
    EXPECT_EQ(shot.y, 0);
    ASSERT_EQ(shot.width, 1600);
    ASSERT_EQ(shot.height, 1200);
    expect_bands(shot, 2, 160, 120);  // whole-number scaled, centred
    expect_colour(shot, 159, 600, kPalette[0], "left border");
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    XDestroyImage(shot.image);

    alt_enter();
    shot = grab(display, platform.window());
    EXPECT_EQ(shot.x, windowed.x);
    EXPECT_EQ(shot.y, windowed.y);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    expect_bands(shot, 1, 0, 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    XDestroyImage(shot.image);
    XCloseDisplay(display);
}

TEST(SdlWindow, FullScreenWithoutAWindowManagerCoversTheScreenCentredAndSwitchesBack) {
    expect_full_screen_and_back();
}

TEST(SdlWindow, FullScreenUnderAWindowManagerCoversTheScreenCentredAndSwitchesBack) {
    testing::Child manager({"/usr/bin/openbox"});
    ASSERT_TRUE(testing::window_manager_runs(10000)) << "openbox did not start (is the openbox package installed?)";
    expect_full_screen_and_back();
}

}  // namespace
}  // namespace zym
