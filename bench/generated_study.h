// A generated study for the table benchmarks: many samples of reads-scale
// data over many types, most cells zero, written as a delimited table with
// the types in rows and the samples in columns (as QIIME 2 exports it).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

struct StudyShape {
    std::size_t Samples = 2000;
    std::size_t Types = 20000;
    std::uint64_t Reads = 50000; // about this many per sample
    double Occupancy = 0.03;     // share of non-zero cells
    std::uint64_t Seed = 20240101;
};

struct StudyFigures {
    std::uint64_t NonZeroCells = 0;
    std::uint64_t Reads = 0;
    std::uint64_t Bytes = 0;
};

// Writes the study to path. Each sample holds Occupancy x Types types, the
// low-numbered (common) types more often; their counts follow a log-normal
// spread scaled to about Reads in all, every one at least 1, so that a
// sample has singletons and doubletons as real data does.
inline StudyFigures WriteStudy(const std::string& path, const StudyShape& shape, char delimiter = '\t')
{
    std::mt19937_64 random(shape.Seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::lognormal_distribution<double> spread(0.0, 1.6);
    const auto perSample = static_cast<std::size_t>(std::round(shape.Occupancy * static_cast<double>(shape.Types)));

    // The cells by type, so that the file can be written a type row at a time.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint64_t>>> byType(shape.Types);
    std::vector<bool> taken(shape.Types);
    std::vector<std::size_t> chosen;
    std::vector<double> weights;
    StudyFigures figures;
    for (std::size_t sample = 0; sample < shape.Samples; ++sample) {
        chosen.clear();
        std::fill(taken.begin(), taken.end(), false);
        while (chosen.size() < perSample) {
            const double u = uniform(random);
            const auto type = static_cast<std::size_t>(u * u * static_cast<double>(shape.Types));
            if (type < shape.Types && !taken[type]) {
                taken[type] = true;
                chosen.push_back(type);
            }
        }
        weights.clear();
        double sum = 0;
        for (std::size_t i = 0; i < chosen.size(); ++i)
            sum += weights.emplace_back(spread(random));
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            const auto count = std::max<std::uint64_t>(
                1, static_cast<std::uint64_t>(std::llround(weights[i] / sum * static_cast<double>(shape.Reads))));
            byType[chosen[i]].emplace_back(static_cast<std::uint32_t>(sample), count);
            figures.Reads += count;
            ++figures.NonZeroCells;
        }
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    std::string line = "#OTU ID";
    for (std::size_t sample = 0; sample < shape.Samples; ++sample)
        line += delimiter + ("sample" + std::to_string(sample + 1));
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file);
    figures.Bytes += line.size();
    std::vector<std::uint64_t> row(shape.Samples);
    for (std::size_t type = 0; type < shape.Types; ++type) {
        std::fill(row.begin(), row.end(), 0);
        for (const auto& [sample, count] : byType[type])
            row[sample] = count;
        line = "OTU" + std::to_string(type + 1);
        for (const std::uint64_t count : row) {
            line += delimiter;
            line += std::to_string(count);
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), file);
        figures.Bytes += line.size();
    }
    if (std::fclose(file) != 0)
        throw std::runtime_error("cannot write " + path);
    return figures;
}

} // namespace bench
