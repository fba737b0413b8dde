// Ctrl-C during a run: the signal only sets a flag, which the run checks
// between repetitions so that it can stop cleanly.
#pragma once

namespace moskelt::cli {

// Thrown from the run when the flag is found set; unwinds to main.
struct Interrupted {};

// From now on SIGINT sets the flag instead of ending the process.
void catchInterrupts();

bool interruptRequested() noexcept;

// Sets and clears the flag without a signal: the Cancel of an in-process run.
void requestInterrupt() noexcept;
void clearInterrupt() noexcept;

// Throws Interrupted when the flag is set: the stop check handed to tables/.
void throwIfInterrupted();

} // namespace moskelt::cli
