// The UTC clock reading behind SeedFromClock.
#include "engine/seeded_generator.h"

#include <chrono>

namespace moskelt::engine {

TimeOfDay CurrentUtcTimeOfDay()
{
    using namespace std::chrono;
    // system_clock counts UTC (without leap seconds), so the time since the
    // start of the day is the UTC time of day.
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    const hh_mm_ss<milliseconds> time{now - floor<days>(now)};
    return TimeOfDay{static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                     static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count())};
}

} // namespace moskelt::engine
