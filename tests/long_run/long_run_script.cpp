// long_run_script SEED GAMES: writes to standard output a runner script in which a
// player who presses keys at random plays GAMES games one after another: arrows and
// fire in bursts, pauses and resumes, the code prompt with typed text (the codes too),
// keys the game ignores, F2 at odd moments, and at the very end a pause and F10. The same
// seed gives the same script.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Each game has this long from its F2, and keys come for the first part of it: a game
// lands within about seven minutes of play, and pauses and prompts stop the clock of
// play, so every game is over, and the title back, before the next one starts (the
// state dumped just before each F2 shows it).
constexpr long kGameMs = 900'000;
constexpr long kKeysMs = 550'000;
constexpr long kTypeSpacingMs = 10;  // the runner's spacing of typed keys

class Player {
public:
    explicit Player(unsigned seed) : random_(seed) {}

    long below(long n) { return static_cast<long>(random_() % static_cast<std::uint32_t>(n)); }
    std::string pick(std::initializer_list<const char*> names) {
        return *(names.begin() + below(static_cast<long>(names.size())));
    }
    std::string text() {
        switch (below(4)) {
            case 0: return "parsnips";
            case 1: return "quince";
            default: {
                // Blanks inside, and more than the prompt takes; no " #", which would
                // begin a comment in the script.
                static const char kChars[] = "abcdefghijklmnopqrstuvwxyz ABCXYZ0123456789,.;'\"!?-";
                std::string t(static_cast<std::size_t>(1 + below(40)), 'k');
                for (std::size_t i = 1; i < t.size(); ++i) t[i] = kChars[below(sizeof kChars - 1)];
                return t;
            }
        }
    }

private:
    std::mt19937 random_;
};

void key(long t, const std::string& name) { std::printf("%ld key %s\n", t, name.c_str()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: long_run_script SEED GAMES\n");
        return 2;
    }
    Player player(static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)));
    const long games = std::strtol(argv[2], nullptr, 10);
    std::printf("# %ld games of random keys, seed %s\n", games, argv[1]);
    for (long game = 0; game < games; ++game) {
        const long start = 9'500 + game * kGameMs;
        std::printf("%ld state before_game_%ld.txt\n", start - 100, game + 1);
        key(start, "F2");
        for (long t = start + 200 + player.below(1000); t < start + kKeysMs; t += 20 + player.below(3000)) {
            const long kind = player.below(100);
            if (kind < 60) {
                // A burst of steering and firing.
                for (long n = 1 + player.below(12); n > 0; --n, t += 15 + player.below(200))
                    key(t, player.pick({"Left", "Right", "Up", "Up", "Left", "Right"}));
            } else if (kind < 68) {
                key(t, "F1");
                t += 100 + player.below(3000);
                key(t, player.pick({"F2", "F2", "F2", "Up", "F4"}));
                if (player.below(2) == 0) key(t += 50, "F2");
            } else if (kind < 78) {
                key(t, "F4");
                t += 20 + player.below(300);
                const std::string text = player.text();
                std::printf("%ld type %s\n", t, text.c_str());
                t += kTypeSpacingMs * static_cast<long>(text.size()) + player.below(100);
                for (long n = player.below(3); n > 0; --n) key(t += 10, "Backspace");
                key(t += 10 + player.below(200), "Enter");
            } else if (kind < 95) {
                key(t, player.pick({"Space", "Down", "Escape", "Enter", "Backspace", "F3", "F5", "F6", "F7",
                                    "F8", "F9", "q", "z", "#", "5"}));
            } else {
                // F2 in play restarts the wave of a game never paused. F10 would quit
                // once a pause has been: it comes only at the end.
                key(t, player.pick({"F2", "F4"}));
            }
        }
        // Then the game is left to end: F2 ends a pause (after which an F4 pressed in it
        // opens the prompt), Enter closes a prompt still open (an F4 without its own Enter,
        // or one whose Enter a full keyboard buffer lost); twice, for a pause between.
        for (const long after : {3'500, 8'000, 12'000, 16'000})
            key(start + kKeysMs + after, after % 8'000 == 0 ? "Enter" : "F2");
    }
    const long end = 9'500 + games * kGameMs;
    std::printf("%ld state final.txt\n%ld key F1\n%ld key F10\n%ld end\n", end, end + 100, end + 200, end + 10'000);
    return 0;
}
