// How much moskelt-curve as a whole process costs over the bare draws: 1000
// types of 1 isolate, 65535 repetitions, against a loop of the same generator
// steps and table updates that writes nothing. Prints both times and the ratio.
#include "bench/worst_case.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

extern char** environ;

namespace {

constexpr auto Types = static_cast<std::uint32_t>(bench::WorstTypes);
constexpr auto Repetitions = static_cast<std::uint32_t>(bench::WorstRepetitions);
constexpr int Runs = 5;

using Clock = std::chrono::steady_clock;

// Processor time, which other work on a shared machine disturbs far less than
// the wall clock. The child's is taken from its own account when it ends.
struct Times {
    double wall = 0;
    double processor = 0;
};

double ownProcessorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Runs moskelt-curve to its end and returns its processor time, or a negative
// number when it failed.
double runProcess(const std::filesystem::path& output)
{
    const std::string outputText = output.string();
    char program[] = MOSKELT_CURVE_BINARY;
    char repetitionsOption[] = "-r";
    char repetitions[] = "65535";
    char outputOption[] = "-o";
    std::vector<char> outputPath(outputText.begin(), outputText.end());
    outputPath.push_back('\0');
    char list[] = MOSKELT_CURVE_LIST;
    char* arguments[] = {program, repetitionsOption, repetitions, outputOption, outputPath.data(), list, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, arguments, environ) != 0)
        return -1;
    int status = 0;
    rusage usage {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The fastest of the runs, by each clock; work returns its processor time.
template <typename Work>
Times fastest(Work work)
{
    Times best{1e300, 1e300};
    for (int run = 0; run < Runs; ++run) {
        const Clock::time_point start = Clock::now();
        const double processor = work();
        best.wall = std::min(best.wall, std::chrono::duration<double>(Clock::now() - start).count());
        best.processor = std::min(best.processor, processor);
    }
    return best;
}

} // namespace

int main()
{
    std::int64_t check = 0;
    const Times bare = fastest([&check] {
        const double start = ownProcessorSeconds();
        check = bench::BareDrawLoop(Types, Repetitions);
        return ownProcessorSeconds() - start;
    });

    const std::filesystem::path output = std::filesystem::temp_directory_path() / "moskelt-curve-bench.csv";
    bool ran = true;
    const Times whole = fastest([&] {
        const double processor = runProcess(output);
        ran = ran && processor >= 0;
        return processor;
    });
    const auto bytes = std::filesystem::exists(output) ? std::filesystem::file_size(output) : 0;
    std::filesystem::remove(output);
    if (!ran) {
        std::fprintf(stderr, "moskelt-curve did not run to its end\n");
        return 1;
    }

    std::printf("1000 types of 1 isolate, 65535 repetitions, fastest of %d runs\n", Runs);
    std::printf("bare loop of draws and sums:   %8.1f ms processor, %8.1f ms wall  (check %lld)\n",
                bare.processor * 1000, bare.wall * 1000, static_cast<long long>(check));
    std::printf("moskelt-curve, whole process:  %8.1f ms processor, %8.1f ms wall  (%llu bytes written)\n",
                whole.processor * 1000, whole.wall * 1000, static_cast<unsigned long long>(bytes));
    std::printf("ratio: %.3f by processor time, %.3f by wall clock (target <= 1.3)\n",
                whole.processor / bare.processor, whole.wall / bare.wall);
    return 0;
}
