// The settings file: every setting read and written back in the file's form, comments
// and blanks, a byte-order mark and CRLF line ends, every bindable key by name, bad lines
// named by file and line, short and escaped, and ignored, missing and unreadable files;
// and the same lines from a page's address.
#include "app/settings.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"
#include "system/file_system.hpp"
#include "timeline/key_places.hpp"

namespace zym::testing {
namespace {

// What one reading leaves behind: the settings after it and the error text it wrote.
struct Read {
    Settings settings;
    std::string errors;
};

Read read(std::string text) {
    Read result;
    std::istringstream lines(std::move(text));
    std::ostringstream errors;
    read_settings(lines, "test.conf", result.settings, errors);
    result.errors = errors.str();
    return result;
}

// The line of `setting` in --print-config's text.
std::string line_of(const Settings& settings, const std::string& setting) {
    // Searches the printed text for a line that begins with the name followed by " =". The equals
    // sign stops a name from matching a longer one, and no space is asked for after it, so a
    // setting with an empty list, "pad.code =", is found too.
    std::istringstream lines(settings_text(settings));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(setting + " =", 0) == 0) return line;
    // Returned in place of a line, so that a comparison fails with the name of the absent setting.
    return "(" + setting + " missing)";
}

TEST(SettingsFile, ReadsEverySettingAndWritesItBackInTheFilesForm) {
    const Settings defaults;
    const std::vector<std::pair<std::string, std::string>> lines_by_default = {
        {"scale", "scale = auto"},
        {"fullscreen", "fullscreen = no"},
        {"mute", "mute = no"},
        {"volume", "volume = 100"},
        {"audio_buffer", "audio_buffer = 1024"},
        {"pause_on_focus_loss", "pause_on_focus_loss = yes"},
        {"key.left", "key.left = Left, Keypad 4"},
        {"key.right", "key.right = Right, Keypad 6"},
        {"key.fire", "key.fire = Up, Keypad 8"},
        {"key.start", "key.start = F2"},
        {"key.pause", "key.pause = F1, Escape"},
        {"key.quit", "key.quit = F10"},
        {"key.code", "key.code = F4"},
        {"pad.left", "pad.left = dpleft"},
        {"pad.right", "pad.right = dpright"},
        {"pad.fire", "pad.fire = a"},
        {"pad.start", "pad.start = start"},
        {"pad.pause", "pad.pause = back"},
        {"pad.quit", "pad.quit = guide"},
        {"pad.code", "pad.code ="},
    };
    for (const auto& [setting, line] : lines_by_default) EXPECT_EQ(line_of(defaults, setting), line);

    const struct {
        const char* text;
        std::vector<std::pair<std::string, std::string>> lines;  // setting, its line afterwards
    } cases[] = {
        {"scale = 3", {{"scale", "scale = 3"}}},
        {"scale=auto", {{"scale", "scale = auto"}}},
        {"fullscreen = yes", {{"fullscreen", "fullscreen = yes"}}},
        {"mute = yes", {{"mute", "mute = yes"}}},
        // Yes and no in any case, as key names, and the other pairs players write.
        {"mute = YES\nfullscreen = On", {{"mute", "mute = yes"}, {"fullscreen", "fullscreen = yes"}}},
        {"mute = TRUE\nfullscreen = true", {{"mute", "mute = yes"}, {"fullscreen", "fullscreen = yes"}}},
        {"mute = yes\nmute = No", {{"mute", "mute = no"}}},
        {"fullscreen = yes\nfullscreen = OFF", {{"fullscreen", "fullscreen = no"}}},
        {"mute = yes\nmute = False", {{"mute", "mute = no"}}},
        // A byte-order mark before the first line, as Windows editors write, and CRLF ends.
        {"\xEF\xBB\xBFscale = 3\r\nvolume = 7\r\n", {{"scale", "scale = 3"}, {"volume", "volume = 7"}}},
        {"volume = 0", {{"volume", "volume = 0"}}},
        {"audio_buffer = 4096", {{"audio_buffer", "audio_buffer = 4096"}}},
        {"pause_on_focus_loss = no", {{"pause_on_focus_loss", "pause_on_focus_loss = no"}}},
        {"  key.left=A,Left  # the left hand", {{"key.left", "key.left = A, Left"}}},
        {"key.right = keypad 6 , d", {{"key.right", "key.right = Keypad 6, D"}}},  // any case
        {"key.fire = Space", {{"key.fire", "key.fire = Space"}}},
        {"key.start = Return", {{"key.start", "key.start = Return"}}},
        {"key.pause = P, Pause", {{"key.pause", "key.pause = P, Pause"}}},
        {"key.quit = F12", {{"key.quit", "key.quit = F12"}}},
        {"key.code =", {{"key.code", "key.code ="}}},  // no key
        // The keys whose names hold the file's '#' and ',' by the words for them.
        {"key.fire = Comma, keypad comma, KEYPAD HASH", {{"key.fire", "key.fire = Comma, Keypad Comma, Keypad Hash"}}},
        {"key.quit = Keypad =, =", {{"key.quit", "key.quit = Keypad =, ="}}},
        // A key bound anew leaves the binding it had.
        {"key.fire = Left, Escape", {{"key.fire", "key.fire = Left, Escape"}, {"key.left", "key.left = Keypad 4"},
                                     {"key.pause", "key.pause = F1"}}},
        {"pad.fire = b, x", {{"pad.fire", "pad.fire = b, x"}}},
        {"pad.start = y", {{"pad.start", "pad.start = y"}}},
        {"pad.pause = leftshoulder", {{"pad.pause", "pad.pause = leftshoulder"}}},
        {"pad.quit = back", {{"pad.quit", "pad.quit = back"}, {"pad.pause", "pad.pause ="}}},
        {"pad.left = dpup", {{"pad.left", "pad.left = dpup"}}},
        {"pad.code = rightshoulder", {{"pad.code", "pad.code = rightshoulder"}}},
    };
    for (const auto& c : cases) {
        const Read got = read(c.text);
        EXPECT_EQ(got.errors, "") << c.text;
        for (const auto& [setting, line] : c.lines) EXPECT_EQ(line_of(got.settings, setting), line) << c.text;
    }
}

TEST(SettingsFile, ABadLineIsNamedByFileAndLineAndChangesNothing) {
    using namespace std::string_literals;
    const struct {
        std::string line;
        const char* error;
    } cases[] = {
        {"loudness = 3", "unknown setting \"loudness\""},
        {"Volume = 50", "unknown setting \"Volume\""},
        {"= 3", "unknown setting \"\""},
        {"volume 50", "not a setting (name = value): \"volume 50\""},
        {"volume = 101", "volume takes a whole number from 0 to 100, not \"101\""},
        {"volume = half", "volume takes a whole number from 0 to 100, not \"half\""},
        {"volume =", "volume takes a whole number from 0 to 100, not \"\""},
        {"scale = 0", "scale takes a whole number from 1 to 16 or auto, not \"0\""},
        {"audio_buffer = 128", "audio_buffer takes a whole number from 256 to 4096, not \"128\""},
        {"fullscreen = yep", "fullscreen takes yes or no, not \"yep\""},
        {"mute = y", "mute takes yes or no, not \"y\""},
        {"key.left = A, Kaypad 4", "unknown key \"Kaypad 4\""},
        {"key.left = A,,Left", "unknown key \"\""},
        {"key.jump = Space", "unknown setting \"key.jump\""},
        {"pad.fire = z", "unknown gamepad button \"z\""},
        // A comment that takes the value is no empty list; nor is the key # bindable.
        {"key.fire = #", "no value ('#' starts a comment)"},
        {"key.fire = Keypad # and more", "unknown key \"Keypad\" ('#' starts a comment)"},
        {"key.fire = Keypad ,", "unknown key \"Keypad\""},
        {"key.fire = Hash", "unknown key \"Hash\""},
        {"pad.fire = Comma", "unknown gamepad button \"Comma\""},
        // Control bytes anywhere, a comment too, are an error, shown escaped with what
        // is not visible UTF-8; the byte-order mark only leads the first line.
        {"volume = 5\0"s "0", "a control character at column 11: \"volume = 5\\x000\""},
        {"\0"s, "a control character at column 1: \"\\x00\""},
        {"mute = yes # \x1B[2J\x1B]0;owned\x07", "a control character at column 14: "
                                              "\"mute = yes # \\x1B[2J\\x1B]0;owned\\x07\""},
        {"volume = 5\r0", "a control character at column 11: \"volume = 5\\x0D0\""},
        // Cut short, a surrogate, too long a form, past U+10FFFF; visible UTF-8 as it is.
        {"key.fire = Sp\xC3" "ace\xED\xA0\x80\xC0\xAF\xF4\x90\x80\x80 caf\xC3\xA9",
         "unknown key \"Sp\\xC3" "ace\\xED\\xA0\\x80\\xC0\\xAF\\xF4\\x90\\x80\\x80 caf\xC3\xA9\""},
        {"key.fire = Space, \xC2\x9B" "2J", "unknown key \"\\xC2\\x9B" "2J\""},  // a C1 control
        {"key.fire = \xE2\x80\xAE" "ecapS", "unknown key \"\\xE2\\x80\\xAE" "ecapS\""},  // text turned around
        {"key.fire = \xF0\x9F\x91\xBE", "unknown key \"\xF0\x9F\x91\xBE\""},
        {"\xEF\xBB\xBFvolume = 5", "unknown setting \"\\xEF\\xBB\\xBFvolume\""},
    };
    const std::string defaults = settings_text(Settings{});
    for (const auto& c : cases) {
        // Between good lines, after a comment and a blank line: the fourth line.
        const Read got = read("# mine\n\nmute = yes\n" + c.line + "\r\nvolume = 30\n");
        EXPECT_EQ(got.errors, "test.conf:4: " + std::string(c.error) + "\n") << c.line;
        Settings expected;
        expected.mute = true;
        expected.volume = 30;
        EXPECT_EQ(settings_text(got.settings), settings_text(expected)) << c.line;
    }
    EXPECT_EQ(settings_text(read("# nothing but a comment\n\n   \n").settings), defaults);
}

TEST(SettingsFile, ALineOfAnyLengthGivesAShortMessage) {
    std::string text(100'000'000, 'A');
    text += "\nvolume = 30\nkey.fire = " + std::string(1'000'000, 'B') + "\n";
    const Read got = read(std::move(text));
    EXPECT_EQ(got.errors, "test.conf:1: not a setting (name = value): \"" + std::string(80, 'A') +
                              "\"...\ntest.conf:3: unknown key \"" + std::string(80, 'B') + "\"...\n");
    EXPECT_EQ(got.settings.volume, 30);
    EXPECT_EQ(line_of(got.settings, "key.fire"), "key.fire = Up, Keypad 8");
}

// Every key the game can bind, alone and all in one list, as --print-config writes it and
// as the page's address gives it (its '+'s and %XX escapes), reads back as the same key.
TEST(SettingsFile, EveryBindableKeyIsNamedSoThatItReadsBack) {
    const auto percent_encoded = [](const std::string& text) {  // as a browser encodes a form's value
        constexpr char kHex[] = "0123456789ABCDEF";
        std::string encoded;
        for (const unsigned char c : text) {
            if (std::isalnum(c)) encoded += static_cast<char>(c);
            else if (c == ' ') encoded += '+';
            else encoded += {'%', kHex[c >> 4], kHex[c & 0xF]};
        }
        return encoded;
    };
    constexpr int kFire = static_cast<int>(GameKey::fire);
    Settings all;
    std::vector<std::string> every;
    for (const KeyPlace& place : key_places()) {
        every.push_back(place.name);
        Settings one;
        one.bindings.bind_keys(GameKey::fire, {place.name});
        const std::string line = line_of(one, "key.fire");
        const Read again = read(line);
        EXPECT_EQ(again.errors, "") << place.name;
        EXPECT_EQ(again.settings.bindings.keys[kFire], std::vector<std::string>{place.name}) << line;

        Settings by_address;
        std::ostringstream errors;
        read_settings_query("?key.fire=" + percent_encoded(line.substr(line.find('=') + 2)), "address", by_address,
                            errors);
        EXPECT_EQ(errors.str(), "") << line;
        EXPECT_EQ(by_address.bindings.keys[kFire], std::vector<std::string>{place.name}) << line;
    }
    all.bindings.bind_keys(GameKey::fire, every);
    const Read again = read(settings_text(all));
    EXPECT_EQ(again.errors, "");
    EXPECT_EQ(again.settings.bindings.keys[kFire], every);
}

// Prints the settings, reads that text into fresh defaults and prints again. The two texts must be
// equal, so what settings_text writes has to be valid input for read_settings.
TEST(SettingsFile, PrintedSettingsReadBackAsTheyWere) {
    // The empty pad.quit matters here: if printing left it out, reading back would restore its
    // default button, guide.
    Read mine = read("scale = 2\nfullscreen = yes\nvolume = 35\naudio_buffer = 512\nkey.fire = Space\n"
                     "key.left = A\npad.quit =\n");
    ASSERT_EQ(mine.errors, "");
    const std::string printed = settings_text(mine.settings);
    const Read again = read(printed);
    EXPECT_EQ(again.errors, "");
    EXPECT_EQ(settings_text(again.settings), printed);
    // Makes sure the input did change something, since a reader that ignored every line would
    // otherwise pass the round trip.
    EXPECT_NE(printed, settings_text(Settings{}));
}

TEST(SettingsFile, MissingAndUnreadableFilesKeepTheDefaults) {
    TempDir dir;
    const std::string defaults = settings_text(Settings{});
    files::FaultPlan failing_read{{{"read", EIO}}};
    const struct {
        const char* path;
        bool named;  // given with --config
        std::string error;
        files::FaultPlan* faults = nullptr;
    } cases[] = {
        {"absent.conf", false, ""},
        {"absent.conf", true, "absent.conf: cannot read: No such file or directory\n"},
        {"folder.conf", false, "folder.conf: cannot read: Is a directory\n"},
        // Only a regular file is read: a device would never end, or hold nothing.
        {"/dev/zero", true, "/dev/zero: cannot read: not a regular file\n"},
        {"/dev/urandom", true, "/dev/urandom: cannot read: not a regular file\n"},
        {"/dev/null", true, "/dev/null: cannot read: not a regular file\n"},
        {"big.conf", true, "big.conf: cannot read: larger than 64 KiB\n"},
        {"/proc/self/mem", true, "/proc/self/mem: cannot read: Input/output error\n"},
        {"mine.conf", true, "mine.conf: cannot read: Input/output error\n", &failing_read},
    };
    std::filesystem::create_directory("folder.conf");
    TempDir::write("big.conf", "volume = 40\n" + std::string(kLongestSettingsFile, '#'));
    TempDir::write("mine.conf", "volume = 40\n");
    for (const auto& c : cases) {
        Settings settings;
        std::ostringstream errors;
        files::set_faults(c.faults);
        read_settings_file(c.path, c.named, settings, errors);
        files::set_faults(nullptr);
        EXPECT_EQ(errors.str(), c.error) << c.path;
        EXPECT_EQ(settings_text(settings), defaults) << c.path;
    }
    TempDir::write("mine.conf", "volume = 40\nbogus\n");
    Settings settings;
    std::ostringstream errors;
    read_settings_file("mine.conf", true, settings, errors);
    EXPECT_EQ(errors.str(), "mine.conf:2: not a setting (name = value): \"bogus\"\n");
    EXPECT_EQ(settings.volume, 40);
}

TEST(PageAddress, EachItemIsReadAsALineOfTheFile) {
    Settings settings;
    std::ostringstream errors;
    read_settings_query("?volume=50&key.fire=Space&key.left=keypad+4,%41&&key.quit=%3D&pad.fire=b", "address",
                        settings, errors);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(settings.volume, 50);
    EXPECT_EQ(line_of(settings, "key.fire"), "key.fire = Space");
    EXPECT_EQ(line_of(settings, "key.left"), "key.left = Keypad 4, A");
    EXPECT_EQ(line_of(settings, "key.quit"), "key.quit = =");
    EXPECT_EQ(line_of(settings, "pad.fire"), "pad.fire = b");

    // A bad item is named by its place, empty ones counted, and changes nothing.
    Settings bad;
    std::ostringstream bad_errors;
    read_settings_query("mute=yes&&volume=101&loud=1&volume&key.fire=%zz&volume=30", "address", bad, bad_errors);
    EXPECT_EQ(bad_errors.str(), "address:3: volume takes a whole number from 0 to 100, not \"101\"\n"
                                "address:4: unknown setting \"loud\"\n"
                                "address:5: not a setting (name = value): \"volume\"\n"
                                "address:6: unknown key \"%zz\"\n");
    Settings expected;
    expected.mute = true;
    expected.volume = 30;
    EXPECT_EQ(settings_text(bad), settings_text(expected));
}

}  // namespace
}  // namespace zym::testing
