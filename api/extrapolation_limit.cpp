// How far a curve may run past its sample.
#include "api/extrapolation_limit.h"

#include "analysis/exact_curve.h"

namespace moskelt::api {

std::uint64_t ExtrapolatedPast(const Extrapolation& extrapolation, std::uint64_t size) noexcept
{
    if (extrapolation.Times == 0)
        return extrapolation.Past;
    const std::uint64_t times = extrapolation.Times - 1;
    return size > UINT64_MAX / times ? UINT64_MAX : times * size;
}

std::uint64_t MostPast(std::uint64_t size) noexcept
{
    const std::uint64_t factor = analysis::MaxExtrapolationFactor;
    return size > UINT64_MAX / factor ? UINT64_MAX : size * factor;
}

std::uint64_t SizeLimit(std::uint64_t size) noexcept
{
    const std::uint64_t past = MostPast(size);
    return past > UINT64_MAX - size ? UINT64_MAX : size + past;
}

bool PastLimit(std::uint64_t extra, std::uint64_t size) noexcept
{
    // extra > size * factor, without the product passing 2^64.
    return extra > 0 && (extra - 1) / analysis::MaxExtrapolationFactor >= size;
}

bool PastReliable(std::uint64_t extra, std::uint64_t size) noexcept
{
    return extra > 0 && (extra - 1) / analysis::ReliableExtrapolationFactor >= size;
}

} // namespace moskelt::api
