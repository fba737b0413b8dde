// moskelt-curve drawing a study of 2000 samples as a whole process: the
// figure of every sample's curve (drawn faint), coloured by group, of the
// groups pooled, and the Hill numbers' figures against size and coverage on
// a logarithmic axis of reads. Prints each run's processor and wall-clock
// seconds and the most memory the process held, beside the same run without
// a picture, so that what the picture costs shows; a figure is to take
// seconds of processor time (wall-clock time on a shared machine also counts
// the others' work), its memory to stay within a few hundred megabytes.
#include "bench/generated_study.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A figure is to be drawn within these, whole process included.
constexpr double TargetSeconds = 10;
constexpr double TargetMegabytes = 500;

struct Measure {
    int status = -1;      // the exit status, or -1 when the child did not end normally
    double seconds = 0;   // wall-clock
    double processor = 0; // user and system
    double megabytes = 0; // the most memory it held (ru_maxrss)
};

Measure runCurve(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), MOSKELT_CURVE_BINARY);
    arguments.emplace_back("-o");
    arguments.emplace_back("/dev/null");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    Measure measure;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return measure;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status))
        return measure;
    measure.status = WEXITSTATUS(status);
    measure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measure.megabytes = static_cast<double>(usage.ru_maxrss) / 1024;
    const auto secondsOf = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    measure.processor = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    return measure;
}

} // namespace

int main()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("moskelt-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string table = (folder / "study.tsv").string();
    const std::string groups = (folder / "groups.csv").string();
    bench::StudyShape shape;
    shape.Types = 4000;
    shape.Reads = 20000;
    shape.Occupancy = 0.05;
    const bench::StudyFigures figures = bench::WriteStudy(table, shape);
    {
        std::ofstream out(groups);
        const char* const names[] = {"gut", "soil", "water"};
        for (std::size_t sample = 1; sample <= shape.Samples; ++sample)
            out << "sample" << sample << ',' << names[sample % 3] << '\n';
    }
    const std::string png = (folder / "figure.png").string();
    const std::string coverage = (folder / "coverage.png").string();
    struct Case {
        const char* name;
        std::vector<std::string> mode;    // run with and without the picture
        std::vector<std::string> picture; // what draws it
    };
    const Case cases[] = {
        {"every sample, faint", {"--exact", "-p", "log:40", table}, {"--plot", png}},
        {"coloured by group", {"--exact", "-p", "log:40", table}, {"--plot", png, "--colour-by-group", groups}},
        {"groups pooled", {"--exact", "-p", "log:40", "--groups", groups, table}, {"--plot", png}},
        {"Hill numbers, log axis of reads",
         {"--orders", "0,1,2", "-b", "0", "-p", "log:40", table},
         {"--plot", png, "--plot-coverage", coverage, "--plot-log-size", "--unit", "reads"}},
    };
    std::printf("moskelt-curve on %zu samples x %zu types (%llu reads, %llu non-zero cells), wall-clock seconds and "
                "largest memory (processor s / wall s / MB; target: a figure under %.0f processor s and %.0f MB):\n",
                shape.Samples, shape.Types, static_cast<unsigned long long>(figures.Reads),
                static_cast<unsigned long long>(figures.NonZeroCells), TargetSeconds, TargetMegabytes);
    int failures = 0;
    for (const Case& c : cases) {
        const Measure alone = runCurve(c.mode);
        std::vector<std::string> drawn = c.picture;
        drawn.insert(drawn.end(), c.mode.begin(), c.mode.end());
        const Measure pictured = runCurve(drawn);
        if (alone.status != 0 || pictured.status != 0) {
            std::printf("  %-32s failed (exit %d, %d)\n", c.name, alone.status, pictured.status);
            ++failures;
            continue;
        }
        const bool holds = pictured.processor < TargetSeconds && pictured.megabytes < TargetMegabytes;
        std::printf("  %-32s table alone %6.2f / %6.2f s %5.0f MB   with the figure %6.2f / %6.2f s %5.0f MB  %s\n",
                    c.name, alone.processor, alone.seconds, alone.megabytes, pictured.processor, pictured.seconds,
                    pictured.megabytes, holds ? "holds" : "MISSED");
    }
    std::filesystem::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
