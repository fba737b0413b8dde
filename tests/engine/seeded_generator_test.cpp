// The seeded generator: its steps, its mapping to a range and the clock seed.
#include "engine/seeded_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace moskelt::engine {
namespace {

TEST(SeededGenerator, StepsFromZero)
{
    SeededGenerator generator;
    std::vector<std::uint32_t> states;
    for (int i = 0; i < 4; ++i) {
        generator.NextBelow(2);
        states.push_back(generator.Seed);
    }
    EXPECT_EQ(states, (std::vector<std::uint32_t>{1u, 134775814u, 3698175007u, 870078620u}));
}

struct DrawCase {
    std::string Name;

    friend void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.Name; }
    std::int32_t Seed;
    std::uint32_t Range;
    std::vector<std::uint32_t> Draws;
};

class NextBelowSequence : public testing::TestWithParam<DrawCase> {};

TEST_P(NextBelowSequence, GivesTheFixedDraws)
{
    const DrawCase& c = GetParam();
    SeededGenerator generator;
    generator.SetSeed(c.Seed);
    std::vector<std::uint32_t> draws;
    for (std::size_t i = 0; i < c.Draws.size(); ++i)
        draws.push_back(generator.NextBelow(c.Range));
    EXPECT_EQ(draws, c.Draws);
}

INSTANTIATE_TEST_SUITE_P(Worked, NextBelowSequence,
                         testing::Values(DrawCase{"TenBelow10FromZero", 0, 10, {0, 0, 8, 2, 2, 6, 3, 1, 3, 4}},
                                         DrawCase{"SixBelow9999FromZero", 0, 9999, {0, 313, 8609, 2025, 2728, 6715}},
                                         DrawCase{
                                             "SixBelow9999From12345", 12345, 9999, {3853, 2893, 797, 5535, 6336, 3415}},
                                         // the first repetition of the three-type list in the calculation
                                         DrawCase{"SevenBelow4FromZero", 0, 4, {0, 0, 3, 0, 1, 2, 1}},
                                         DrawCase{"MinusOneBelow100", -1, 100, {96}}),
                         [](const auto& info) { return info.param.Name; });

TEST(SeededGenerator, MinusOneKeepsItsBits)
{
    SeededGenerator generator;
    generator.SetSeed(-1);
    EXPECT_EQ(generator.Seed, 4294967295u);
}

// A range of 0 or 1 always gives 0, yet the state still steps like any other draw.
TEST(SeededGenerator, TinyRangesGiveZeroAndStillStep)
{
    for (const std::uint32_t range : {0u, 1u}) {
        SeededGenerator tiny;
        SeededGenerator reference;
        tiny.SetSeed(12345);
        reference.SetSeed(12345);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(tiny.NextBelow(range), 0u) << "range " << range;
            reference.NextBelow(1000);
            EXPECT_EQ(tiny.Seed, reference.Seed) << "range " << range;
        }
    }
}

TEST(SeededGenerator, FullRangeReturnsTheNewState)
{
    SeededGenerator generator;
    generator.SetSeed(5);
    const std::uint32_t value = generator.NextBelow(0xFFFFFFFFu);
    // floor(s * (2^32 - 1) / 2^32) is s - 1 for any s > 0: the new state, not the old one.
    EXPECT_EQ(value, generator.Seed - 1u);
}

struct ClockCase {
    std::string Name;

    friend void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.Name; }
    TimeOfDay Time;
    std::uint32_t Seed;
};

class SeedFromTimeOfDay : public testing::TestWithParam<ClockCase> {};

TEST_P(SeedFromTimeOfDay, IsMillisecondsSinceMidnight)
{
    const ClockCase& c = GetParam();
    SeededGenerator generator;
    generator.SetSeed(777);
    generator.SeedFromTimeOfDay(c.Time);
    EXPECT_EQ(generator.Seed, c.Seed);
}

INSTANTIATE_TEST_SUITE_P(Clock, SeedFromTimeOfDay,
                         testing::Values(ClockCase{"Midnight", {0, 0, 0, 0}, 0u},
                                         ClockCase{"LastMillisecond", {23, 59, 59, 999}, 86399999u},
                                         ClockCase{"EveryFieldCounts", {1, 2, 3, 4}, 3723004u}),
                         [](const auto& info) { return info.param.Name; });

// Randomize seeds from the time of day and keeps the first draw below 9999 as the state.
TEST(SeededGenerator, RandomizeKeepsTheFirstDrawBelow9999)
{
    struct Case {
        TimeOfDay Time;
        std::uint32_t Seed;
    };
    // 12.345 s after midnight is the seed 12345, whose first draw below 9999 is 3853.
    for (const Case& c : {Case{{0, 0, 0, 0}, 0u}, Case{{0, 0, 12, 345}, 3853u}}) {
        SeededGenerator generator;
        generator.SetSeed(-5);
        EXPECT_EQ(generator.Randomize(c.Time), c.Seed);
        EXPECT_EQ(generator.Seed, c.Seed);
    }
    SeededGenerator late;
    EXPECT_LE(late.Randomize({23, 59, 59, 999}), 9998u);
}

// The C library's UTC clock, read apart from the generator's own: the
// milliseconds since midnight UTC.
std::uint32_t UtcMillisecondsNow()
{
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    return static_cast<std::uint32_t>((now.tv_sec % 86400) * 1000 + now.tv_nsec / 1000000);
}

// The clock seed is the UTC time of day in milliseconds: a local time, a time
// in seconds or fields put together in the wrong order would fall outside the
// moments read just before and after it.
TEST(SeededGenerator, ClockSeedIsTheUtcMillisecondOfTheDay)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::uint32_t before = UtcMillisecondsNow();
        SeededGenerator generator;
        generator.SeedFromClock();
        const std::uint32_t after = UtcMillisecondsNow();
        if (after < before)
            continue; // midnight passed in between: read again
        EXPECT_GE(generator.Seed, before);
        EXPECT_LE(generator.Seed, after);
        const TimeOfDay now = CurrentUtcTimeOfDay();
        EXPECT_LE(now.Minute, 59);
        EXPECT_LE(now.Second, 59);
        EXPECT_LE(now.Millisecond, 999);
        return;
    }
    ADD_FAILURE() << "the clock went back three times in a row";
}

} // namespace
} // namespace moskelt::engine
