// moskelt-curve: the window's calculation from the command line, for batch
// work and scripts; its output is byte for byte what the window would save.
#include "analysis/stop_request.h"
#include "cli/curve_program.h"
#include "cli/interrupt_flag.h"
#include "cli/standard_descriptors.h"

#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    using namespace moskelt::cli;
    // Before anything opens a file, which would take a closed one's number.
    const ClosedStandardDescriptors closed = reopenClosedStandardDescriptors();
    // From the start, so that Ctrl-C at any point ends the run cleanly.
    catchInterrupts();
    // The statistics ask the same flag in their long loops.
    moskelt::analysis::InstallStopCheck(&interruptRequested);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return runCurveProgram(arguments, closed);
}
