// The SIGINT handler and its flag.
#include "cli/interrupt_flag.h"

#include <csignal>
#include <signal.h>

namespace moskelt::cli {

namespace {

volatile std::sig_atomic_t interruptFlag = 0;

extern "C" void onInterrupt(int)
{
    interruptFlag = 1;
}

} // namespace

void catchInterrupts()
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read waiting for input returns, so that Ctrl-C ends the wait too.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
}

bool interruptRequested() noexcept
{
    return interruptFlag != 0;
}

void requestInterrupt() noexcept
{
    interruptFlag = 1;
}

void clearInterrupt() noexcept
{
    interruptFlag = 0;
}

void throwIfInterrupted()
{
    if (interruptRequested())
        throw Interrupted{};
}

} // namespace moskelt::cli
