// moskelt-curve as a whole process against the naive draw loop, on the two
// lists the draw loop is measured on, once per draw path: glibc's
// GLIBC_TUNABLES hides AVX-512 (and AVX2) from the child, so it chooses the
// lesser path exactly as it would on a processor without them. Prints the
// times and ratios, and checks that every path wrote the same bytes.
#include "bench/worst_case.h"

#include "engine/draw_path.h"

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
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using moskelt::DrawPath;

constexpr int Runs = 5;
// Asks this program which path the engine would choose, answered as the exit status.
constexpr std::string_view FastestPathQuery = "--fastest-draw-path";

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

// What GLIBC_TUNABLES must hide for the engine to choose the path.
std::optional<std::string> hiddenFeatures(DrawPath path)
{
    switch (path) {
    case DrawPath::Avx512:
        return "";
    case DrawPath::Avx2:
        return "-AVX512F";
    case DrawPath::Baseline:
        return "-AVX512F,-AVX2";
    case DrawPath::Simple:
        break;
    }
    return std::nullopt;
}

// The environment with GLIBC_TUNABLES set to hide the features, in place of any given.
class ChildEnvironment {
public:
    explicit ChildEnvironment(const std::string& hidden)
    {
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (!std::string_view(*variable).starts_with("GLIBC_TUNABLES="))
                texts_.emplace_back(*variable);
        if (!hidden.empty())
            texts_.push_back("GLIBC_TUNABLES=glibc.cpu.hwcaps=" + hidden);
        for (std::string& text : texts_)
            pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    char** get() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

struct Exit {
    int status = -1; // the exit status, or -1 when the child did not end normally
    double processor = 0;
};

Exit runChild(std::vector<std::string> arguments, ChildEnvironment& environment)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environment.get()) != 0)
        return {};
    int status = 0;
    rusage usage {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status))
        return {};
    return {WEXITSTATUS(status), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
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

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void printTimes(const char* what, const Times& times, const Times& naive)
{
    std::printf("  %-26s %8.1f ms processor, %8.1f ms wall; ratio %.3f by processor, %.3f by wall\n", what,
                times.processor * 1000, times.wall * 1000, times.processor / naive.processor,
                times.wall / naive.wall);
}

// Measures one list; returns false when a run failed or the paths' outputs differ.
bool measureList(const bench::DrawList& list, const std::string& self)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::filesystem::path input = folder / ("moskelt-curve-bench-" + list.Name + ".txt");
    const std::filesystem::path output = folder / ("moskelt-curve-bench-" + list.Name + ".csv");
    {
        std::ofstream out(input, std::ios::binary);
        for (const std::string& line : bench::ListLines(list.Frequencies))
            out << line << '\n';
    }

    std::printf("\n%s, fastest of %d runs\n", list.Description.c_str(), Runs);
    std::int64_t check = 0;
    const Times naive = fastest([&] {
        const double start = ownProcessorSeconds();
        check = bench::NaiveDrawLoop(list.Frequencies, list.Repetitions);
        return ownProcessorSeconds() - start;
    });
    std::printf("  %-26s %8.1f ms processor, %8.1f ms wall (check %lld)\n", "naive loop", naive.processor * 1000,
                naive.wall * 1000, static_cast<long long>(check));

    bool ok = true;
    std::optional<std::string> firstText;
    for (const DrawPath path : {DrawPath::Avx512, DrawPath::Avx2, DrawPath::Baseline}) {
        const std::string name = "moskelt-curve, " + std::string(moskelt::DrawPathName(path));
        ChildEnvironment environment(*hiddenFeatures(path));
        // Only a path the child really takes is measured.
        const Exit chosen = runChild({self, std::string(FastestPathQuery)}, environment);
        if (chosen.status != static_cast<int>(path)) {
            std::printf("  %-26s not measured: this processor or C library cannot run it in a child\n",
                        name.c_str());
            continue;
        }
        bool ran = true;
        const Times whole = fastest([&] {
            const Exit exit = runChild({MOSKELT_CURVE_BINARY, "-r", std::to_string(list.Repetitions), "-o",
                                        output.string(), input.string()},
                                       environment);
            ran = ran && exit.status == 0;
            return exit.processor;
        });
        const std::string text = fileText(output);
        if (!ran) {
            std::printf("  %-26s did not run to its end\n", name.c_str());
            ok = false;
            continue;
        }
        printTimes(name.c_str(), whole, naive);
        if (!firstText)
            firstText = text;
        else if (text != *firstText) {
            std::printf("  %-26s wrote other bytes than the first path\n", name.c_str());
            ok = false;
        }
    }
    if (firstText)
        std::printf("  every path measured wrote the same %zu bytes; target: ratio <= 0.70\n", firstText->size());
    std::filesystem::remove(input);
    std::filesystem::remove(output);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && argv[1] == FastestPathQuery)
        return static_cast<int>(moskelt::FastestDrawPath());

    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    bool ok = true;
    for (const bench::DrawList& list : bench::DrawLists())
        ok = measureList(list, self) && ok;
    return ok ? 0 : 1;
}
