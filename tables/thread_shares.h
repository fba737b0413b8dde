// Work shared out to threads of its own, the caller's thread taking a share.
#pragma once

#include <cstddef>
#include <functional>

namespace moskelt::tables {

// Runs work(share) for every share from 0 to shares - 1 at once, share 0 on
// the calling thread. Once all have ended, the first exception one of them
// threw (memory running out) is thrown again here.
void RunShares(std::size_t shares, const std::function<void(std::size_t share)>& work);

// One share per core, at least one.
std::size_t CoreCount() noexcept;

} // namespace moskelt::tables
