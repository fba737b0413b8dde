// The one rule of how far a curve may run past its sample, for isolates and
// sampling units alike: up to MaxExtrapolationFactor times the sample's size
// past it, reliable up to ReliableExtrapolationFactor times.
#pragma once

#include "api/request.h"

#include <cstdint>

namespace moskelt::api {

// How far past a sample of `size` isolates (or units) the request runs it,
// kept within 64 bits.
std::uint64_t ExtrapolatedPast(const Extrapolation& extrapolation, std::uint64_t size) noexcept;

// The most a sample of `size` may be extrapolated past itself, and the largest
// size it may reach; kept within 64 bits.
std::uint64_t MostPast(std::uint64_t size) noexcept;
std::uint64_t SizeLimit(std::uint64_t size) noexcept;

// Whether `extra` past a sample of `size` goes beyond the limit, and beyond
// where the prediction is reliable.
bool PastLimit(std::uint64_t extra, std::uint64_t size) noexcept;
bool PastReliable(std::uint64_t extra, std::uint64_t size) noexcept;

} // namespace moskelt::api
