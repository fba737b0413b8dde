// How fast a reads-scale table is read and how much memory that takes: a
// generated study of 2000 samples x 20000 types, 97% zeros, read in a process
// of its own so that its peak memory is the reading's alone. Prints the
// figures beside what a dense matrix of the same table would take. With
// --write PATH it only writes the study there (for table_speed.sh); with
// --read PATH it reads the table once and prints the seconds it took.
#include "bench/generated_study.h"
#include "tables/table_reader.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The child: reads the table and prints its seconds and what it holds.
int ReadOnce(const char* path)
{
    const auto start = Clock::now();
    const moskelt::tables::CommunityTable table = moskelt::tables::ReadTableFile(path, {});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::uint64_t cells = 0;
    for (const auto& sample : table.Samples)
        cells += sample.Counts.size();
    std::printf("%.3f %zu %zu %llu\n", seconds, table.Samples.size(), table.TypeCount,
                static_cast<unsigned long long>(cells));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0)
        return ReadOnce(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0)
        return bench::WriteStudy(argv[2], bench::StudyShape{}).Bytes > 0 ? 0 : 1;

    const bench::StudyShape shape;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "moskelt-tables-read-bench";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "study.tsv").string();
    std::printf("writing a study of %zu samples x %zu types ...\n", shape.Samples, shape.Types);
    const bench::StudyFigures figures = bench::WriteStudy(path, shape);
    std::printf("  %llu non-zero cells (%.1f%% of all), %llu reads, %.1f MB of text\n",
                static_cast<unsigned long long>(figures.NonZeroCells),
                100.0 * static_cast<double>(figures.NonZeroCells) / static_cast<double>(shape.Samples * shape.Types),
                static_cast<unsigned long long>(figures.Reads), static_cast<double>(figures.Bytes) / 1e6);

    constexpr int Runs = 3;
    for (int run = 1; run <= Runs; ++run) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return 1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        char readOption[] = "--read";
        std::string pathText = path;
        char* arguments[] = {argv[0], readOption, pathText.data(), nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environ) != 0)
            return 1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        char answer[256] = {};
        const ssize_t got = read(pipeEnds[0], answer, sizeof answer - 1);
        close(pipeEnds[0]);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        double seconds = 0;
        std::size_t samples = 0;
        std::size_t types = 0;
        unsigned long long cells = 0;
        if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0
            || std::sscanf(answer, "%lf %zu %zu %llu", &seconds, &samples, &types, &cells) != 4) {
            std::printf("run %d: the reading failed\n", run);
            return 1;
        }
        std::printf("run %d: read %zu samples x %zu types (%llu counts kept) in %.3f s; peak memory %.1f MB\n", run,
                    samples, types, cells, seconds, static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    std::printf("for comparison: the same table as a dense matrix of 64-bit counts takes %.1f MB\n",
                static_cast<double>(shape.Samples * shape.Types * 8) / 1e6);
    std::filesystem::remove_all(folder);
    return 0;
}
