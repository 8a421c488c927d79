// The desktop around the window: which video driver SDL is asked for.
#include "backends/sdl/desktop.hpp"

#include <gtest/gtest.h>

namespace zym::desktop {
namespace {

TEST(VideoDriver, FollowsTheDisplayTheEnvironmentNames) {
    const struct {
        const char* sdl_videodriver;
        const char* wayland_display;
        const char* display;
        std::optional<std::string> drivers;
    } cases[] = {
        {nullptr, nullptr, ":0", "x11"},
        {nullptr, "wayland-0", nullptr, "wayland"},
        {nullptr, "wayland-0", ":0", "wayland,x11"},
        {"x11", "wayland-0", ":0", ""},  // the player's own choice stands
        {"offscreen", nullptr, nullptr, ""},
        {nullptr, nullptr, nullptr, std::nullopt},
        {"", "", "", std::nullopt},  // empty is unset
    };
    for (const auto& c : cases)
        EXPECT_EQ(video_drivers(c.sdl_videodriver, c.wayland_display, c.display), c.drivers)
            << (c.wayland_display ? c.wayland_display : "-") << " " << (c.display ? c.display : "-");
}

}  // namespace
}  // namespace zym::desktop
