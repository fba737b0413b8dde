// How much moskelt-curve as a whole process costs over the bare draws: 1000
// types of 1 isolate, 65535 repetitions, against a loop of the same generator
// steps and table updates that writes nothing. Prints both times and the ratio.
#include "seeded_generator.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

extern char** environ;

namespace {

constexpr std::uint32_t Types = 1000;
constexpr std::uint32_t Repetitions = 65535;
constexpr int Runs = 3;

using Clock = std::chrono::steady_clock;

struct Entry {
    std::uint16_t seen;
    std::uint16_t remaining;
};

// The calculation's draws and sums with nothing around them: no list to read,
// no result lines, no host.
std::int64_t bareLoop()
{
    moskelt::SeededGenerator generator;
    std::vector<Entry> entries(Types + 1);
    std::vector<std::int64_t> sums(Types + 1, 0);
    // Plain pointers, so the compiler need not reload them after every store.
    Entry* const entryAt = entries.data();
    std::int64_t* const sumAt = sums.data();
    std::uint32_t draws = 0;
    for (std::uint32_t repetition = 0; repetition < Repetitions; ++repetition) {
        std::fill(entries.begin(), entries.end() - 1, Entry{0, 1});
        entries.back() = Entry{0, 0};
        draws = 0;
        std::int64_t found = 0;
        do {
            Entry& entry = entryAt[generator.NextBelow(Types + 1)];
            if (entry.remaining == 0)
                continue;
            --entry.remaining;
            ++draws;
            if (entry.seen == 0) {
                entry.seen = 1;
                ++found;
            }
            sumAt[draws] += found;
        } while (draws < Types);
    }
    std::int64_t check = 0;
    for (std::uint32_t k = 1; k <= draws; ++k)
        check += (sums[k] + Repetitions / 2) / Repetitions;
    return check;
}

bool runProcess(const std::filesystem::path& output)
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
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <typename Work>
double fastestSeconds(Work work)
{
    double best = 1e300;
    for (int run = 0; run < Runs; ++run) {
        const Clock::time_point start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

} // namespace

int main()
{
    std::int64_t check = 0;
    const double bare = fastestSeconds([&check] { check = bareLoop(); });

    const std::filesystem::path output = std::filesystem::temp_directory_path() / "moskelt-curve-bench.csv";
    bool ran = true;
    const double whole = fastestSeconds([&] { ran = runProcess(output) && ran; });
    const auto lines = std::filesystem::exists(output) ? std::filesystem::file_size(output) : 0;
    std::filesystem::remove(output);
    if (!ran) {
        std::fprintf(stderr, "moskelt-curve did not run to its end\n");
        return 1;
    }

    std::printf("1000 types of 1 isolate, 65535 repetitions, fastest of %d runs\n", Runs);
    std::printf("bare loop of draws and sums:    %8.1f ms  (check %lld)\n", bare * 1000, static_cast<long long>(check));
    std::printf("moskelt-curve, whole process:   %8.1f ms  (%llu bytes written)\n", whole * 1000,
                static_cast<unsigned long long>(lines));
    std::printf("ratio: %.3f (target <= 1.3)\n", whole / bare);
    return 0;
}
