// moskelt-curve as a whole process against the naive draw loop, on the two
// lists the draw loop is measured on, once per draw path: glibc's
// GLIBC_TUNABLES hides AVX-512 (and AVX2) from the child, so it chooses the
// lesser path exactly as it would on a processor without them. Prints the
// times and ratios, and checks that every path wrote the same bytes.
// Then its start-up: each text mode on a small list against a minimal C++
// program (this one, asked to) that reads the same list and prints one line.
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

using moskelt::engine::DrawPath;

constexpr int Runs = 5;
// Asks this program which path the engine would choose, answered as the exit status.
constexpr std::string_view FastestPathQuery = "--fastest-draw-path";
// Asks this program to be the minimal program: read a list, print one line.
constexpr std::string_view ReadListQuery = "--read-list";
constexpr int StartUpRuns = 30;

using Clock = std::chrono::steady_clock;

// Processor time, which other work on a shared machine disturbs far less than
// the wall clock. The child's is taken from its own account when it ends.
struct Times {
    double wall = 0;
    double processor = 0;
};

double ownProcessorSeconds()
{
    timespec now{};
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
    case DrawPath::Avx512: return "";
    case DrawPath::Avx2: return "-AVX512F";
    case DrawPath::Baseline: return "-AVX512F,-AVX2";
    case DrawPath::Simple: break;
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
    rusage usage{};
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
                times.processor * 1000, times.wall * 1000, times.processor / naive.processor, times.wall / naive.wall);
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
        const std::string name = "moskelt-curve, " + std::string(moskelt::engine::DrawPathName(path));
        ChildEnvironment environment(*hiddenFeatures(path));
        // Only a path the child really takes is measured.
        const Exit chosen = runChild({self, std::string(FastestPathQuery)}, environment);
        if (chosen.status != static_cast<int>(path)) {
            std::printf("  %-26s not measured: this processor or C library cannot run it in a child\n", name.c_str());
            continue;
        }
        bool ran = true;
        const Times whole = fastest([&] {
            const Exit exit = runChild(
                {MOSKELT_CURVE_BINARY, "-r", std::to_string(list.Repetitions), "-o", output.string(), input.string()},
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

// The minimal program: the types and isolates of the list, in one line.
int readList(const char* path)
{
    std::ifstream in(path);
    std::string line;
    std::uint64_t types = 0;
    std::uint64_t isolates = 0;
    while (std::getline(in, line) && !line.empty()) {
        ++types;
        isolates += std::stoull(line.substr(line.find(',') + 1));
    }
    std::printf("%llu types, %llu isolates\n", static_cast<unsigned long long>(types),
                static_cast<unsigned long long>(isolates));
    return 0;
}

// The processor time of a whole process, the least of StartUpRuns runs.
std::optional<double> startUpTime(const std::vector<std::string>& arguments)
{
    ChildEnvironment environment("");
    double best = 1e300;
    for (int run = 0; run < StartUpRuns; ++run) {
        const Exit exit = runChild(arguments, environment);
        if (exit.status != 0)
            return std::nullopt;
        best = std::min(best, exit.processor);
    }
    return best;
}

// Each text mode must cost at most twice the minimal program; the picture is shown for comparison.
bool measureStartUp(const std::string& self)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::filesystem::path input = folder / "moskelt-curve-bench-start-up.txt";
    const std::filesystem::path output = folder / "moskelt-curve-bench-start-up.out";
    const std::filesystem::path picture = folder / "moskelt-curve-bench-start-up.svg";
    {
        std::ofstream out(input, std::ios::binary);
        out << "1,12\n2,15\n3,1\n4,26\n5,2\n6,1\n";
    }
    std::printf("\nstart-up on a list of 6 types, least processor time of %d runs\n", StartUpRuns);
    const std::optional<double> minimal = startUpTime({self, std::string(ReadListQuery), input.string()});
    if (!minimal)
        return false;
    std::printf("  %-34s %6.2f ms\n", "minimal C++ program", *minimal * 1000);
    struct Mode {
        const char* name;
        std::vector<std::string> options;
        bool text;
    };
    const Mode modes[] = {
        {"--version", {"--version"}, true},
        {"the window's calculation", {}, true},
        {"--exact", {"--exact"}, true},
        {"--estimate", {"--estimate"}, true},
        {"--model types -r 10", {"--model", "types", "-r", "10"}, true},
        {"--exact --plot (for comparison)", {"--exact", "--plot", picture.string()}, false},
    };
    bool ok = true;
    for (const Mode& mode : modes) {
        std::vector<std::string> arguments{MOSKELT_CURVE_BINARY, "-o", output.string()};
        arguments.insert(arguments.end(), mode.options.begin(), mode.options.end());
        arguments.push_back(input.string());
        const std::optional<double> time = startUpTime(arguments);
        if (!time) {
            std::printf("  %-34s did not run to its end\n", mode.name);
            ok = false;
            continue;
        }
        const double ratio = *time / *minimal;
        std::printf("  %-34s %6.2f ms, ratio %.2f%s\n", mode.name, *time * 1000, ratio,
                    mode.text ? (ratio <= 2.0 ? " (target <= 2: met)" : " (target <= 2: MISSED)") : "");
    }
    for (const std::filesystem::path& made : {input, output, picture})
        std::filesystem::remove(made);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && argv[1] == FastestPathQuery)
        return static_cast<int>(moskelt::engine::FastestDrawPath());
    if (argc == 3 && argv[1] == ReadListQuery)
        return readList(argv[2]);

    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    bool ok = true;
    for (const bench::DrawList& list : bench::DrawLists())
        ok = measureList(list, self) && ok;
    ok = measureStartUp(self) && ok;
    return ok ? 0 : 1;
}
