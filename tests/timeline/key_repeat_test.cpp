// The game's own key repeat as a schedule on the timeline: from the press's stamp, while
// anything holds the key, and not after it is let go.
#include "timeline/key_repeat.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "services/key_codes.hpp"

namespace zym {
namespace {

constexpr Nanos kMs = 1'000'000;
using key::kUp, key::kLeft, key::kRight, key::kF2;

// Every repeat due by `end`, handed over as they come.
std::vector<std::pair<Nanos, std::uint8_t>> repeats_until(KeyRepeat& repeat, Nanos end) {
    std::vector<std::pair<Nanos, std::uint8_t>> got;
    while (const auto due = repeat.next()) {
        if (due->time > end) break;
        got.emplace_back(due->time, due->code);
        repeat.repeated();
    }
    return got;
}

TEST(KeyRepeat, RepeatsFromThePressStampWhileHeld) {
    KeyRepeat repeat;
    repeat.hold(1, kRight);
    repeat.pressed(kRight, 1000 * kMs);
    EXPECT_EQ(repeats_until(repeat, 1349 * kMs),
              (std::vector<std::pair<Nanos, std::uint8_t>>{{1250 * kMs, kRight}, {1300 * kMs, kRight}}));
    repeat.let_go(1, 1370 * kMs);
    EXPECT_EQ(repeats_until(repeat, 5000 * kMs), (std::vector<std::pair<Nanos, std::uint8_t>>{{1350 * kMs, kRight}}));
}

TEST(KeyRepeat, OnlyTheLastSourceToLetGoStopsIt) {
    KeyRepeat repeat;
    repeat.hold(1, kLeft);   // the arrow block
    repeat.hold(2, kLeft);   // the keypad, pressed meanwhile: the repeat waits for its press
    repeat.pressed(kLeft, 0);
    repeat.let_go(1, 100 * kMs);
    EXPECT_EQ(repeats_until(repeat, 300 * kMs).size(), 2u);
    repeat.let_go(2, 310 * kMs);
    EXPECT_TRUE(repeats_until(repeat, 5000 * kMs).empty());
}

TEST(KeyRepeat, AQuickTapAFocusLossAndOtherKeysRepeatNothing) {
    KeyRepeat repeat;
    repeat.hold(1, kUp);
    repeat.let_go(1, 80 * kMs);
    repeat.pressed(kUp, 100 * kMs);  // handed over after it came up
    EXPECT_FALSE(repeat.next());

    repeat.hold(1, kUp);
    repeat.hold(2, kRight);
    repeat.pressed(kUp, 0);
    repeat.pressed(kRight, 10 * kMs);
    repeat.let_go_all(255 * kMs);
    EXPECT_EQ(repeats_until(repeat, 5000 * kMs), (std::vector<std::pair<Nanos, std::uint8_t>>{{250 * kMs, kUp}}));

    repeat.hold(3, kF2);
    repeat.pressed(kF2, 0);
    EXPECT_FALSE(repeat.next());
}

TEST(KeyRepeat, AfterAStallTheRepeatGoesOnFromTheNewTime) {
    KeyRepeat repeat;
    repeat.hold(1, kLeft);
    repeat.pressed(kLeft, 0);
    repeat.catch_up(2000 * kMs);
    EXPECT_EQ(repeats_until(repeat, 2100 * kMs),
              (std::vector<std::pair<Nanos, std::uint8_t>>{{2000 * kMs, kLeft}, {2050 * kMs, kLeft}, {2100 * kMs, kLeft}}));
}

}  // namespace
}  // namespace zym
