// zymborks: the game in a window on the desktop.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "app/options.hpp"
#include "app/settings.hpp"
#include "backends/sdl/desktop.hpp"
#include "backends/sdl/sdl_platform.hpp"
#include "flow/program.hpp"
#include "flow/score_home.hpp"
#include "play/game.hpp"
#include "scene/icon.hpp"
#include "services/errors.hpp"
#include "system/file_system.hpp"
#include "system/player_folders.hpp"
#include "timeline/recording.hpp"
#include "version.hpp"

namespace {

constexpr int kCannotStart = 2;  // a bad command line, no display that answers, a recording refused

// The command line, or nothing when it is wrong, having said why.
std::optional<zym::CommandLine> command_line(int argc, char** argv) {
    try {
        return zym::parse_command_line(argc, argv);
    } catch (const zym::UsageError& e) {
        std::cerr << "zymborks: " << e.what() << "\nTry 'zymborks --help' for more information.\n";
        return std::nullopt;
    }
}

// The settings file's (the player's own, or the one named), then the command line's.
zym::Settings chosen_settings(const zym::CommandLine& line) {
    zym::Settings settings;
    const std::string config = line.config.empty() ? zym::player_settings_file() : line.config;
    if (!config.empty()) zym::read_settings_file(config, !line.config.empty(), settings, std::cerr);
    zym::apply_command_line(line, settings);
    return settings;
}

// The window as the settings have it, giving the keys handed over to `record`.
zym::SdlPlatform::Options window_options(const zym::Settings& settings, std::ostream* record) {
    return {.scale = settings.scale,
            .fullscreen = settings.fullscreen,
            .sound = !settings.mute,
            .volume = settings.volume,
            .audio_burst = settings.audio_buffer,
            .bindings = settings.bindings,
            .record = record,
            .app_id = zym::kAppId,
            .pause_on_focus_loss = settings.pause_on_focus_loss};
}

// The game in its window until it ends; its status.
int run(const zym::Settings& settings, const std::string& score_file, zym::RecordingFile* record) {
    const zym::desktop::FineTimer timer;
    zym::SdlPlatform platform(window_options(settings, record ? &record->out() : nullptr));
    const zym::Icon icon = zym::draw_icon(64);
    zym::desktop::set_window_icon(platform.window(), icon.size, icon.rgba);
    zym::Services services(platform);
    zym::Game game(services);
    game.high_score_path = score_file;
    // Every read of the best score is recorded, so that the replay reads the same.
    if (record)
        game.reading_high_score = zym::record_score_file_reads(record->out(), platform, score_file, zym::kVersion);
    return zym::run_program(game);
}

// The player's folders made the first time: the data folder with the best score's file,
// and the settings folder, empty, so that --print-config can be saved in it. The settings
// file is the player's choice, so a settings folder that cannot be made is only said.
std::string prepare_player_folders() {
    const std::string score_file = zym::prepare_player_score_file();
    try {
        zym::make_player_folder(zym::files::player_settings_folder());
    } catch (const std::runtime_error& e) {
        std::cerr << "zymborks: " << e.what() << "\n";
    }
    return score_file;
}

// The best score's file and the recording made ready, the game played; its status.
int play(const zym::CommandLine& line, const zym::Settings& settings) {
    const std::string score_file = line.here ? zym::kHighScoreFile : prepare_player_folders();
    std::optional<zym::RecordingFile> record;
    if (!line.record.empty()) {
        try {
            record.emplace(line.record, score_file);
        } catch (const zym::RecordingRefused& e) {
            std::cerr << "zymborks: " << e.what() << "\n";
            return kCannotStart;
        }
    }
    // The window writes the recording's end as it goes: only then is it known to be written.
    const int status = run(settings, score_file, record ? &*record : nullptr);
    if (record && record->error() != 0) {
        std::cerr << "zymborks: cannot write the recording " << line.record << ": " << std::strerror(record->error())
                  << "\n";
        return status == 0 ? 1 : status;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    zym::desktop::catch_end_signals();
    const std::optional<zym::CommandLine> line = command_line(argc, argv);
    if (!line) return kCannotStart;
    if (line->help) {
        std::cout << zym::usage_text(zym::files::kPlayerDataFolderText, zym::files::kPlayerSettingsFolderText);
        return 0;
    }
    if (line->version) {
        std::cout << "zymborks " << zym::kVersion << "\n";
        return 0;
    }
    const zym::Settings settings = chosen_settings(*line);
    if (line->print_config) {
        std::cout << zym::settings_text(settings);
        return 0;
    }
    if (!zym::desktop::choose_video_driver()) {
        std::cerr << "zymborks: " << zym::desktop::kNoDisplay << "\n";
        return kCannotStart;
    }
    zym::desktop::quiet_sound_library();
    try {
        return play(*line, settings);
    } catch (const zym::ProgramExit& exit) {
        return exit.status;  // ended while the display or the sound server was tried
    } catch (const zym::desktop::NoAnswer& e) {
        std::cerr << "zymborks: " << e.what() << "\n";
        return kCannotStart;
    } catch (const std::exception& e) {
        std::cerr << "zymborks: " << e.what() << "\n";
        return 1;
    }
}
