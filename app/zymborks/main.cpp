// zymborks: the game in a window on the desktop.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>

#include "app/options.hpp"
#include "app/settings.hpp"
#include "backends/sdl/desktop.hpp"
#include "backends/sdl/sdl_platform.hpp"
#include "flow/program.hpp"
#include "flow/score_home.hpp"
#include "play/game.hpp"
#include "scene/icon.hpp"
#include "system/file_system.hpp"
#include "system/player_folders.hpp"
#include "timeline/recording.hpp"
#include "version.hpp"

int main(int argc, char** argv) {
    zym::CommandLine options;
    try {
        options = zym::parse_command_line(argc, argv);
    } catch (const zym::UsageError& e) {
        std::cerr << "zymborks: " << e.what() << "\nTry 'zymborks --help' for more information.\n";
        return 2;
    }
    if (options.help) {
        std::cout << zym::usage_text(zym::files::kPlayerDataFolderText, zym::files::kPlayerSettingsFolderText);
        return 0;
    }
    if (options.version) {
        std::cout << "zymborks " << zym::kVersion << "\n";
        return 0;
    }
    zym::Settings settings;
    const std::string config = options.config.empty() ? zym::player_settings_file() : options.config;
    if (!config.empty()) zym::read_settings_file(config, !options.config.empty(), settings, std::cerr);
    zym::apply_command_line(options, settings);
    if (options.print_config) {
        std::cout << zym::settings_text(settings);
        return 0;
    }
    if (!zym::desktop::choose_video_driver()) {
        std::cerr << "zymborks: " << zym::desktop::kNoDisplay << "\n";
        return 2;
    }
    zym::desktop::quiet_sound_library();
    try {
        const std::string score_file = options.here ? zym::kHighScoreFile : zym::prepare_player_score_file();
        zym::SdlPlatform::Options window;
        window.sound = !settings.mute;
        window.scale = settings.scale;
        window.fullscreen = settings.fullscreen;
        window.volume = settings.volume;
        window.audio_burst = settings.audio_buffer;
        window.bindings = settings.bindings;
        std::optional<zym::RecordingFile> record;
        if (!options.record.empty()) {
            try {
                record.emplace(options.record, score_file);
            } catch (const zym::RecordingRefused& e) {
                std::cerr << "zymborks: " << e.what() << "\n";
                return 2;
            }
            window.record = &record->out();
        }
        const zym::desktop::FineTimer timer;
        int status = 0;
        {
            zym::SdlPlatform platform(window);
            const zym::Icon icon = zym::draw_icon(64);
            zym::desktop::set_window_icon(platform.window(), icon.size, icon.rgba);
            zym::Services services(platform);
            zym::Game game(services);
            game.high_score_path = score_file;
            // Every read of the best score is recorded, so that the replay reads the same.
            if (record)
                game.reading_high_score = zym::record_score_file_reads(record->out(), platform, score_file, zym::kVersion);
            status = zym::run_program(game);
        }  // the recording's end is written as the window goes
        if (record && record->error() != 0) {
            std::cerr << "zymborks: cannot write the recording " << options.record << ": "
                      << std::strerror(record->error()) << "\n";
            return status == 0 ? 1 : status;
        }
        return status;
    } catch (const std::exception& e) {
        std::cerr << "zymborks: " << e.what() << "\n";
        return 1;
    }
}
