// The floor the window game is measured against: a bare SDL2 program on the same stack
// that puts 8 rows of a 640 x 480 picture into the window surface 60 times a second, and
// nothing else; with --burst, it also keeps an audio device of that burst playing
// silence; with --rows 0 it draws nothing and sleeps until an event comes or a second
// has passed, as a paused game that looks for gamepads would.
//
//   bare_window [--scale N] [--rows N] [--burst SAMPLES]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr Uint64 kFrame = 1'000'000'000 / 60;

int usage(const char* message) {
    std::fprintf(stderr, "bare_window: %s\nusage: bare_window [--scale N] [--rows N] [--burst SAMPLES]\n", message);
    return 2;
}

bool read_number(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

void silence(void*, Uint8* stream, int bytes) { std::memset(stream, 0, static_cast<std::size_t>(bytes)); }

Uint64 now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    int scale = 1, rows = 8, burst = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        int* target = option == "--scale" ? &scale : option == "--rows" ? &rows : option == "--burst" ? &burst : nullptr;
        if (!target) return usage(("unknown option " + option).c_str());
        if (i + 1 == argc) return usage((option + " needs a number").c_str());
        const int high = target == &scale ? 16 : target == &rows ? kHeight : 65536;
        if (!read_number(argv[++i], target == &scale ? 1 : 0, high, *target))
            return usage((option + " takes a whole number from " + (target == &scale ? "1" : "0") + " to " +
                          std::to_string(high)).c_str());
    }

    // The same hints as the game: the window surface, no GL context, no compositor bypass.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | (burst > 0 ? SDL_INIT_AUDIO : 0)) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth * scale, kHeight * scale, 0);
    if (!window) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    if (burst > 0) {
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = static_cast<Uint16>(std::min(burst, 65535));
        want.callback = &silence;
        const SDL_AudioDeviceID audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (audio == 0) std::fprintf(stderr, "bare_window: no sound device: %s\n", SDL_GetError());
        else SDL_PauseAudioDevice(audio, 0);
    }

    Uint64 deadline = now_ns();
    int frame = 0;
    for (;;) {
        SDL_Event event;
        if (rows == 0) {
            if (SDL_WaitEventTimeout(&event, 1000) && event.type == SDL_QUIT) break;
        } else {
            const Uint64 now = now_ns();
            const int ms = deadline > now ? static_cast<int>((deadline - now + 999'999) / 1'000'000) : 0;
            if (ms > 0 && SDL_WaitEventTimeout(&event, ms) && event.type == SDL_QUIT) break;
        }
        bool quit = false;
        while (SDL_PollEvent(&event)) quit |= event.type == SDL_QUIT;
        if (quit) break;
        if (rows == 0 || now_ns() < deadline) continue;

        // The next band of rows down the picture, in a colour of its own each frame.
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface || surface->format->BytesPerPixel != 4) {
            std::fprintf(stderr, "bare_window: no 32-bit window surface\n");
            return 1;
        }
        const int top = (frame * rows) % kHeight * scale;
        const int bottom = std::min(top + rows * scale, surface->h);
        const Uint32 colour = SDL_MapRGB(surface->format, frame * 37 & 255, frame * 91 & 255, 170);
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        for (int y = top; y < bottom; ++y) {
            auto* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
            std::fill(line, line + std::min(kWidth * scale, surface->w), colour);
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        const SDL_Rect band{0, top, surface->w, bottom - top};
        if (band.h > 0) SDL_UpdateWindowSurfaceRects(window, &band, 1);
        ++frame;
        deadline += kFrame;
        // Late by more than a frame: start again from now rather than race.
        if (now_ns() > deadline + kFrame) deadline = now_ns();
    }
    SDL_Quit();
    return 0;
}
