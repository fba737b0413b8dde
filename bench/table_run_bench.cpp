// moskelt-curve on a reads-scale study: a generated table of 2000 samples x
// 20000 types, about 50,000 reads per sample and 97% zeros. Times every
// sample's exact curve at 100 log-spaced points and the estimator table on
// 1 and 2 threads, the time against the number of samples, the peak memory
// of each run, and, when R with vegan is installed, vegan's rarefy on the
// first 200 samples at the same points against moskelt-curve on the same file.
#include "bench/generated_study.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct ProcessFigures {
    bool ok = false;
    double wall = 0;      // seconds
    double processor = 0; // user and system seconds of the process
    double peakMb = 0;    // its largest resident set
    std::string out;      // what it wrote to standard output
};

double seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Runs a program to its end, its standard output captured.
ProcessFigures run(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    ProcessFigures figures;
    if (pipe(pipeEnds) != 0)
        return figures;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return figures;
    }
    char buffer[1 << 16];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        figures.out.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    figures.wall = std::chrono::duration<double>(Clock::now() - start).count();
    figures.processor = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    figures.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figures;
}

// The fastest of three runs, by wall time; the peak memory is the largest.
ProcessFigures best(const std::vector<std::string>& arguments)
{
    ProcessFigures fastest;
    double peak = 0;
    for (int i = 0; i < 3; ++i) {
        ProcessFigures figures = run(arguments);
        if (!figures.ok)
            return figures;
        peak = std::max(peak, figures.peakMb);
        if (i == 0 || figures.wall < fastest.wall)
            fastest = std::move(figures);
    }
    fastest.peakMb = peak;
    return fastest;
}

void print(const char* what, const ProcessFigures& figures)
{
    if (!figures.ok) {
        std::printf("%-52s FAILED\n", what);
        return;
    }
    std::printf("%-52s %7.2f s wall %7.2f s CPU %8.1f MB peak\n", what, figures.wall, figures.processor,
                figures.peakMb);
}

bool rWithVegan()
{
    return std::system("Rscript -e 'suppressMessages(library(vegan))' >/dev/null 2>&1") == 0;
}

} // namespace

int main()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "moskelt-table-run-bench";
    std::filesystem::create_directories(folder);
    const std::string study = (folder / "study.tsv").string();
    const std::string out = (folder / "out.csv").string();
    const bench::StudyShape shape;
    std::printf("generating %zu samples x %zu types, about %llu reads each ...\n", shape.Samples, shape.Types,
                static_cast<unsigned long long>(shape.Reads));
    const bench::StudyFigures figures = bench::WriteStudy(study, shape);
    std::printf(
        "  %llu non-zero cells (%.1f%% zeros), %.1f MB of text\n\n",
        static_cast<unsigned long long>(figures.NonZeroCells),
        100.0 - 100.0 * static_cast<double>(figures.NonZeroCells) / static_cast<double>(shape.Samples * shape.Types),
        static_cast<double>(figures.Bytes) / 1e6);

    const std::string curve = MOSKELT_CURVE_BINARY;
    std::printf("the whole study (fastest of 3 runs each):\n");
    ProcessFigures exact[2];
    for (int threads = 1; threads <= 2; ++threads) {
        exact[threads - 1] =
            best({curve, "--exact", "--points", "log:100", "--threads", std::to_string(threads), "-o", out, study});
        print(("exact curves, log:100, " + std::to_string(threads) + " thread(s)").c_str(), exact[threads - 1]);
    }
    const ProcessFigures estimate = best({curve, "--estimate", "--threads", "2", "-o", out, study});
    print("estimator table, 2 threads", estimate);
    if (exact[1].ok && estimate.ok)
        std::printf("curves and estimators together: %.2f s (target: under 30 s); 2 threads %.2f times as fast as 1\n",
                    exact[1].wall + estimate.wall, exact[0].wall / exact[1].wall);

    std::printf("\ntime against the number of samples (exact curves, log:100):\n");
    for (const std::size_t samples : {250u, 500u, 1000u, 2000u}) {
        for (int threads = 1; threads <= 2; ++threads) {
            const ProcessFigures part =
                best({curve, "--exact", "--points", "log:100", "--samples", "1-" + std::to_string(samples), "--threads",
                      std::to_string(threads), "-o", out, study});
            print(("  " + std::to_string(samples) + " samples, " + std::to_string(threads) + " thread(s)").c_str(),
                  part);
        }
    }

    std::printf("\nvegan on the first 200 samples at the same points:\n");
    if (!rWithVegan()) {
        std::printf("  skipped: Rscript with vegan is not installed\n");
    } else {
        bench::StudyShape subsetShape = shape;
        subsetShape.Samples = 200; // the generator makes the samples in order, so these are the study's first 200
        const std::string subset = (folder / "first200.tsv").string();
        bench::WriteStudy(subset, subsetShape);
        const std::string script = (folder / "rarefy.R").string();
        std::ofstream(script)
            << "suppressMessages(library(vegan))\n"
               "args <- commandArgs(TRUE)\n"
               "whole <- system.time({\n"
               "  x <- t(as.matrix(read.delim(args[1], row.names = 1, check.names = FALSE, comment.char = '')))\n"
               "  n <- max(rowSums(x))\n"
               "  points <- unique(round(n^(seq(0, 99) / 99)))\n"
               "  rarefied <- system.time(r <- suppressWarnings(rarefy(x, sample = points)))\n"
               "})\n"
               "cpu <- function(t) t[['user.self']] + t[['sys.self']]\n"
               "cat(rarefied[['elapsed']], cpu(rarefied), whole[['elapsed']], cpu(whole), length(points), '\\n')\n";
        const ProcessFigures vegan = run({"Rscript", script, subset});
        double rarefyWall = 0;
        double rarefyCpu = 0;
        double wholeWall = 0;
        double wholeCpu = 0;
        int points = 0;
        if (!vegan.ok
            || std::sscanf(vegan.out.c_str(), "%lf %lf %lf %lf %d", &rarefyWall, &rarefyCpu, &wholeWall, &wholeCpu,
                           &points)
                   != 5) {
            std::printf("  the R script failed\n");
        } else {
            std::printf("  vegan rarefy (expected types only), %d points: %.2f s wall, %.2f s CPU; with reading the "
                        "file %.2f s wall, %.2f s CPU\n",
                        points, rarefyWall, rarefyCpu, wholeWall, wholeCpu);
            for (int threads = 1; threads <= 2; ++threads) {
                const ProcessFigures ours = best(
                    {curve, "--exact", "--points", "log:100", "--threads", std::to_string(threads), "-o", out, subset});
                print(("  moskelt-curve (with SE and coverage), " + std::to_string(threads) + " thread(s)").c_str(),
                      ours);
                if (ours.ok)
                    std::printf("    vegan / moskelt-curve's whole run: rarefy alone %.0f wall, %.0f CPU; "
                                "with reading %.0f wall, %.0f CPU (goal: at least 50)\n",
                                rarefyWall / ours.wall, rarefyCpu / ours.processor, wholeWall / ours.wall,
                                wholeCpu / ours.processor);
            }
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
