// The pseudo-random generator: a 32-bit linear congruential generator whose
// every step is fixed, so that a seed always gives the same draws.
#pragma once

#include <cstdint>

namespace moskelt::engine {

// A time of day in UTC, split the way the clock reports it.
struct TimeOfDay {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// Milliseconds since midnight: the seed Randomize takes from the clock.
constexpr std::uint32_t MillisecondsSinceMidnight(const TimeOfDay& time) noexcept
{
    return ((static_cast<std::uint32_t>(time.Hour) * 60u + static_cast<std::uint32_t>(time.Minute)) * 60u
            + static_cast<std::uint32_t>(time.Second))
               * 1000u
           + static_cast<std::uint32_t>(time.Millisecond);
}

// The current time of day in UTC; the date and the local time zone play no part.
TimeOfDay CurrentUtcTimeOfDay();

class SeededGenerator {
public:
    // The whole state. Users set it from a signed number; its two's complement
    // bits carry over unchanged (-1 gives 4294967295).
    std::uint32_t Seed = 0;

    void SetSeed(std::int32_t value) noexcept { Seed = static_cast<std::uint32_t>(value); }

    // Steps the state once and maps the new state into 0 .. range-1 (0 for a
    // range of 0 or 1). The step is taken even when the caller throws the value away.
    std::uint32_t NextBelow(std::uint32_t range) noexcept
    {
        Seed = Seed * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(Seed) * range) >> 32);
    }

    void SeedFromTimeOfDay(const TimeOfDay& time) noexcept { Seed = MillisecondsSinceMidnight(time); }
    void SeedFromClock() { SeedFromTimeOfDay(CurrentUtcTimeOfDay()); }

    // The Randomize command: seeds from the time of day, then draws the new
    // seed below 9999 (0 .. 9998) and makes it the state. Returns that seed.
    std::uint32_t Randomize(const TimeOfDay& time) noexcept
    {
        SeedFromTimeOfDay(time);
        Seed = NextBelow(9999);
        return Seed;
    }
};

} // namespace moskelt::engine
