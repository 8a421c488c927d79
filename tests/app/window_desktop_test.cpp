// The installed game's window on a desktop, under an X server of the test's own: a
// window manager (openbox) and a panel along the top that keeps its height for itself,
// as desktops' panels do. The window's class is the menu entry's id; it opens with its
// frame within the area the panel leaves; and full screen covers the screen even after
// the window manager has gone, leaving its marker behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/png_reader.hpp"
#include "support/temp_dir.hpp"
#include "support/window_driver.hpp"
#include "support/xvfb.hpp"
// X11 defines macros such as None and Bool: its headers come after everything else.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zym::testing {
namespace {

namespace fs = std::filesystem;

struct Box {
    long x = 0, y = 0, width = 0, height = 0;
};

// A window's property `name` of 32-bit numbers; empty when it has none.
std::vector<long> numbers(Display* display, ::Window window, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        format == 32)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
    return values;
}

// An X server of `screen` pixels ("1920x1080") with a panel `panel` pixels high along
// its top and openbox running, which has left the panel's height out of the usable area.
class Desktop {
public:
    Desktop(const std::string& screen, int panel) : server_(screen + "x24") {
        if (server_.display().empty()) return;
        setenv("DISPLAY", server_.display().c_str(), 1);
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        // A dock, reserving its strip of the top edge: _NET_WM_STRUT_PARTIAL's top and
        // the columns it spans.
        const int width = DisplayWidth(display_, DefaultScreen(display_));
        const ::Window bar =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, width, panel, 0, 0, 0x808080);
        const Atom dock = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(display_, bar, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
        const long strut[12] = {0, 0, panel, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
        XChangeProperty(display_, bar, XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
        XMapWindow(display_, bar);
        XFlush(display_);
        manager_ = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/openbox"});
        for (int waited = 0; waited < 10000 && usable().y != panel; waited += 100) pause_for(100);
    }
    ~Desktop() {
        manager_.reset();
        if (display_) XCloseDisplay(display_);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    Display* display() const { return display_; }
    // The desktop less the panel, as the window manager says it is.
    Box usable() const {
        const std::vector<long> area = display_ ? numbers(display_, DefaultRootWindow(display_), "_NET_WORKAREA")
                                                : std::vector<long>{};
        return area.size() < 4 ? Box{} : Box{area[0], area[1], area[2], area[3]};
    }
    // The window manager ended as a crash ends it: its marker stays on the root window,
    // naming a window that is gone, and the panel keeps the X server from starting over.
    void kill_manager() {
        kill(manager_->pid(), SIGKILL);
        manager_->wait(5000);
    }
    // Where `window` stands on the screen, its inside; and with its frame around it.
    Box inside(const std::string& window) const {
        const ::Window id = std::stoul(window);
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, id, &attributes);
        int x = 0, y = 0;
        ::Window child;
        XTranslateCoordinates(display_, id, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        return {x, y, attributes.width, attributes.height};
    }
    Box framed(const std::string& window) const {
        const Box box = inside(window);
        const std::vector<long> frame = numbers(display_, std::stoul(window), "_NET_FRAME_EXTENTS");  // l, r, t, b
        if (frame.size() != 4) return box;
        return {box.x - frame[0], box.y - frame[2], box.width + frame[0] + frame[1], box.height + frame[2] + frame[3]};
    }

private:
    Xvfb server_;
    Display* display_ = nullptr;
    std::unique_ptr<Child> manager_;
};

class WindowOnADesktop : public ::testing::Test {
protected:
    // The game installed as a package installs it, into a prefix of the suite's own.
    static void SetUpTestSuite() {
        root_ = installed_in_scratch(ZYM_BUILD_DIR, "zymborks-desktop");
        for (const auto& file : fs::directory_iterator(root_ + "/prefix/share/applications"))
            if (file.path().extension() == ".desktop") entry_ = file.path();
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    WindowOnADesktop() {
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        TempDir::write("ZYMBORHI.DAT", "0\r\n");
    }

    // The program the menu entry starts.
    static std::string program() {
        const std::string entry = read_text(entry_.string());
        const std::size_t exec = entry.find("\nExec=") + 6;
        return entry.substr(exec, entry.find('\n', exec) - exec);
    }

    static std::string root_;
    static fs::path entry_;
    TempDir dir_;
};

std::string WindowOnADesktop::root_;
fs::path WindowOnADesktop::entry_;

TEST_F(WindowOnADesktop, ItsClassIsTheMenuEntrysId) {
    const std::string id = entry_.stem().string();
    EXPECT_EQ(id, "org.zymborks.Zymborks");
    EXPECT_NE(read_text(entry_.string()).find("\nStartupWMClass=" + id + "\n"), std::string::npos);
    EXPECT_NE(read_text(root_ + "/prefix/share/metainfo/" + id + ".metainfo.xml")
                  .find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"),
              std::string::npos);
    Desktop desktop("1920x1080", 20);
    ASSERT_EQ(desktop.usable().y, 20) << "openbox did not start (is the openbox package installed?)";
    Child game({program(), "--here", "--mute"});
    const std::string window = find_window("The Zymborks", 10000);
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    EXPECT_EQ(run_command("xprop -id " + window + " WM_CLASS").out,
              "WM_CLASS(STRING) = \"" + id + "\", \"" + id + "\"\n");
}

TEST_F(WindowOnADesktop, OpensWithItsFrameInTheMiddleOfWhatThePanelLeavesAtTheLargestScaleThatFits) {
    const struct {
        const char* screen;
        int panel, scale;
    } cases[] = {
        {"1920x1080", 20, 2},
        {"2560x1440", 20, 2},
        {"1600x1000", 30, 1},  // 960 rows fit under the panel, but not with the title bar
        {"1920x1010", 20, 2},  // fits only with the frame it has, smaller than the one guessed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        Desktop desktop(c.screen, c.panel);
        const Box usable = desktop.usable();
        ASSERT_EQ(usable.y, c.panel) << "openbox did not start (is the openbox package installed?)";
        Child game({program(), "--here", "--mute"});
        const std::string window = find_window("The Zymborks", 10000);
        ASSERT_FALSE(window.empty()) << "the window did not appear";
        pause_for(1000);  // framed, and fitted to its frame
        const Box inside = desktop.inside(window), framed = desktop.framed(window);
        EXPECT_EQ(inside.width, 640 * c.scale);
        EXPECT_EQ(inside.height, 480 * c.scale);
        EXPECT_GT(framed.height, inside.height);  // a title bar at least
        EXPECT_GE(framed.x, usable.x);
        EXPECT_GE(framed.y, usable.y);
        EXPECT_LE(framed.x + framed.width, usable.x + usable.width);
        EXPECT_LE(framed.y + framed.height, usable.y + usable.height);
        EXPECT_LE(std::abs(2 * framed.x + framed.width - (2 * usable.x + usable.width)), 1);
        EXPECT_LE(std::abs(2 * framed.y + framed.height - (2 * usable.y + usable.height)), 1);
    }
}

TEST_F(WindowOnADesktop, FullScreenCoversTheScreenCentredAfterTheWindowManagerHasGone) {
    // The title as the simulator draws it.
    TempDir::write("title.sim", "9000 shot title.png\n9000 end\n");
    ASSERT_EQ(run_command(root_ + "/prefix/bin/zymborks-sim title.sim").status, 0);
    const std::string png = TempDir::read("title.png");
    const Image title = decode_png({png.begin(), png.end()});
    ASSERT_FALSE(title.rgb.empty());

    Desktop desktop("1920x1080", 20);
    ASSERT_EQ(desktop.usable().y, 20) << "openbox did not start (is the openbox package installed?)";
    desktop.kill_manager();
    ASSERT_NE(run_command("xprop -root _NET_SUPPORTING_WM_CHECK").out.find("window id"), std::string::npos);
    Child game({program(), "--here", "--mute", "--fullscreen"});
    const std::string window = find_window("The Zymborks", 10000);
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    // At scale 2 in the middle of the screen: the title's lettering and the panel where
    // the simulator has them.
    int off = -1;
    for (int waited = 0; waited < 15000 && off != 0; waited += 250) {
        pause_for(250);
        const Grab grab = grab_window(window);
        if (grab.width != 1920 || grab.height != 1080) continue;
        off = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (y < 100 || (x >= 368 && y >= 128)) off += grab.at(320 + 2 * x, 60 + 2 * y) != title.at(x, y);
    }
    EXPECT_EQ(off, 0);
    const Box covered = desktop.inside(window);
    EXPECT_EQ(covered.x, 0);
    EXPECT_EQ(covered.y, 0);
    EXPECT_EQ(covered.width, 1920);
    EXPECT_EQ(covered.height, 1080);
}

}  // namespace
}  // namespace zym::testing
