// The classical simulation's speed: its rate in isolates per second against
// the bare generator loop of drawing the isolates one by one (one NextBelow
// per isolate; target: at least half that rate), at sequencing scale with 200
// points (target: 10^9 isolates, 100 repetitions in seconds), and against
// vegan's specaccum(method = "random")
// on the same job (target: at least 1000 times faster), when R and vegan are
// installed. Prints the figures; times are processor seconds.
#include "analysis/simulation.h"
#include "bench/analysis_bench_support.h"
#include "engine/seeded_generator.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <numeric>
#include <string_view>

namespace {

using moskelt::analysis::DrawModel;
using moskelt::analysis::SimulateCurve;

// The generator's steps of drawing the isolates one by one (Fisher-Yates' ranges), the values summed.
std::uint64_t BareLoop(std::uint64_t isolates, std::uint32_t repetitions)
{
    moskelt::engine::SeededGenerator generator;
    std::uint64_t sum = 0;
    for (std::uint32_t r = 0; r < repetitions; ++r) {
        for (std::uint64_t i = isolates; i-- > 0;)
            sum += generator.NextBelow(static_cast<std::uint32_t>(i + 1));
    }
    return sum;
}

std::vector<std::uint64_t> LogPoints(std::uint64_t isolates)
{
    std::vector<std::uint64_t> points;
    for (double m = 1.0; m < static_cast<double>(isolates); m *= 1.1)
        points.push_back(static_cast<std::uint64_t>(m));
    points.push_back(isolates);
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

void AgainstTheBareLoop()
{
    std::printf("Classical simulation against the bare generator loop (rates in million isolates per second):\n");
    struct Job {
        std::uint64_t types, isolates;
        std::uint32_t repetitions;
    };
    for (const Job job : {Job{1000, 100'000, 200}, Job{10'000, 1'000'000, 20}, Job{100'000, 10'000'000, 3}}) {
        const std::vector<std::uint64_t> counts = bench::LogNormalList(job.types, job.isolates, 1.5, 3);
        const std::vector<std::uint64_t> points = LogPoints(job.isolates);
        const double work = static_cast<double>(job.isolates) * job.repetitions / 1e6;
        const double bare =
            bench::FastestSeconds(3, [&] { benchmark::DoNotOptimize(BareLoop(job.isolates, job.repetitions)); });
        const double simulation = bench::FastestSeconds(3, [&] {
            SimulateCurve(counts, points, {DrawModel::Isolates, job.repetitions, 0});
        });
        std::printf("  %6llu types, %8llu isolates, %3u repetitions: bare loop %7.1f, simulation %7.1f, "
                    "ratio %.2f (target >= 0.5: %s)\n",
                    static_cast<unsigned long long>(job.types), static_cast<unsigned long long>(job.isolates),
                    job.repetitions, work / bare, work / simulation, bare / simulation,
                    bare / simulation >= 0.5 ? "holds" : "MISSED");
    }
}

void AgainstVegan(std::uint64_t types, std::uint64_t isolates, std::uint32_t permutations)
{
    // specaccum works on a sites x species matrix; each isolate is a site with one type.
    const std::vector<std::uint64_t> counts = bench::LogNormalList(types, isolates, 1.5, 4);
    std::vector<std::uint64_t> points(isolates);
    std::iota(points.begin(), points.end(), 1);
    std::printf("\nClassical simulation beside vegan's specaccum(method = \"random\"), %llu isolates of %llu types, "
                "%u permutations, every draw:\n",
                static_cast<unsigned long long>(isolates), static_cast<unsigned long long>(types), permutations);
    const double ours = bench::FastestSeconds(9, [&] {
        SimulateCurve(counts, points, {DrawModel::Isolates, permutations, 0});
    });
    std::printf("  ours: %.5f s\n", ours);
    // The fastest of three runs, as for ours.
    const std::optional<std::string> out =
        bench::RunWithVegan(counts, "sites <- matrix(0, sum(x), length(x))\n"
                                    "sites[cbind(seq_len(sum(x)), rep(seq_along(x), x))] <- 1\n"
                                    "set.seed(1)\n"
                                    "t <- min(sapply(1:3, function(i) {\n"
                                    "    s <- system.time(specaccum(sites, method = 'random', permutations = "
                                        + std::to_string(permutations)
                                        + "))\n"
                                          "    s[['user.self']] + s[['sys.self']] }))\n"
                                          "cat(sprintf('%.17g', t), '\\n')\n");
    if (!out)
        return;
    const double vegan = std::stod(*out);
    std::printf("  vegan specaccum: %.3f s\n  ratio vegan / ours: %.0f (target >= 1000: %s)\n", vegan, vegan / ours,
                vegan / ours >= 1000.0 ? "holds" : "MISSED");
}

} // namespace

// 200 points evenly spaced from n / 200 to n.
std::vector<std::uint64_t> EvenPoints(std::uint64_t isolates)
{
    std::vector<std::uint64_t> points;
    for (std::uint64_t p = 1; p <= 200; ++p)
        points.push_back(isolates / 200 * p + (p == 200 ? isolates % 200 : 0));
    return points;
}

void AtSequencingScale()
{
    std::printf("\nClassical simulation, 200 points, 100 repetitions (the bare loop timed on one repetition):\n");
    struct Job {
        std::uint64_t types, isolates;
    };
    constexpr std::uint32_t Repetitions = 100;
    for (const Job job : {Job{100'000, 10'000'000}, Job{100'000, 1'000'000'000}, Job{1'000'000, 1'000'000'000}}) {
        const std::vector<std::uint64_t> counts = bench::LogNormalList(job.types, job.isolates, 1.5, 5);
        const std::vector<std::uint64_t> points = EvenPoints(job.isolates);
        // The generator's 32-bit ranges cover 2^32 isolates; one repetition, scaled, is the bare loop's time.
        const double bare =
            Repetitions * bench::FastestSeconds(1, [&] { benchmark::DoNotOptimize(BareLoop(job.isolates, 1)); });
        const double simulation = bench::FastestSeconds(1, [&] {
            SimulateCurve(counts, points, {DrawModel::Isolates, Repetitions, 0});
        });
        const double work = static_cast<double>(job.isolates) * Repetitions / 1e6;
        std::printf("  %7llu types, %10llu isolates: bare loop %7.1f s (%6.1f), simulation %6.3f s (%9.1f), "
                    "ratio %.2f\n",
                    static_cast<unsigned long long>(job.types), static_cast<unsigned long long>(job.isolates), bare,
                    work / bare, simulation, work / simulation, bare / simulation);
    }
}

// Where the shuffle stops being the faster: both ways at sizes around ShuffledIsolatesUpTo.
void Crossover()
{
    std::printf("\nClassical simulation, shuffle against stretches (seconds, 5 repetitions; threshold 2^%d):\n",
                std::countr_zero(moskelt::analysis::ShuffledIsolatesUpTo));
    constexpr std::uint32_t Repetitions = 5;
    for (int power = 20; power <= 26; power += 2) {
        const std::uint64_t isolates = std::uint64_t{1} << power;
        const std::vector<std::uint64_t> counts = bench::LogNormalList(isolates / 100, isolates, 1.5, 6);
        std::vector<std::uint64_t> every(isolates);
        std::iota(every.begin(), every.end(), 1);
        for (const char* kind : {"even", "log", "every"}) {
            const std::string_view name = kind;
            // Every draw of the largest list would be more values than a simulation keeps.
            if (name == "every" && isolates * Repetitions > moskelt::analysis::MaxSimulationValues)
                continue;
            const std::vector<std::uint64_t> points = name == "even"  ? EvenPoints(isolates)
                                                      : name == "log" ? LogPoints(isolates)
                                                                      : every;
            const auto run = [&](std::uint64_t shuffledUpTo) {
                return bench::FastestSeconds(1, [&] {
                    SimulateCurve(counts, points, {DrawModel::Isolates, Repetitions, 0}, shuffledUpTo);
                });
            };
            const double shuffle = run(isolates);
            const double stretches = run(0);
            std::printf("  2^%d isolates, %8zu %5s points: shuffle %7.3f, stretches %7.3f\n", power, points.size(),
                        kind, shuffle, stretches);
        }
    }
}

int main(int argc, char** argv)
{
    // `scale` runs the rows at sequencing scale alone, `crossover` the shuffle against the stretches.
    if (argc > 1 && std::string_view(argv[1]) == "crossover") {
        Crossover();
        return 0;
    }
    if (argc > 1 && std::string_view(argv[1]) == "scale") {
        AtSequencingScale();
        return 0;
    }
    AgainstTheBareLoop();
    AtSequencingScale();
    Crossover();
    AgainstVegan(100, 2000, 100);
    AgainstVegan(500, 5000, 100);
    return 0;
}
