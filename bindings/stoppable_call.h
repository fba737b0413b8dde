// Runs a long computation for a face that must keep answering its user (R's
// or Python's interrupt): the work runs on a thread of its own while the
// calling thread asks every few milliseconds whether the user interrupted,
// and an interrupt ends the work through analysis's stop check.
#pragma once

#include <chrono>
#include <functional>

namespace moskelt::bindings {

// Raised by RunStoppable when the user interrupted: the face turns it into
// its own interruption (KeyboardInterrupt, R's interrupt condition).
struct Interrupted {};

// How often the calling thread asks whether the user interrupted.
inline constexpr std::chrono::milliseconds InterruptPollPeriod{20};

// Runs work to its end and rethrows what it raised. interrupted is asked on
// the calling thread only (where R and Python let signals be looked at);
// when it answers true the work is stopped, waited for, and Interrupted is
// raised. A work stopped because another call was interrupted is
// Interrupted as well.
void RunStoppable(const std::function<void()>& work, const std::function<bool()>& interrupted);

} // namespace moskelt::bindings
