// A table opened in the Study window: read as moskelt-curve reads the same
// file, and each sample at a glance from the analysis interface's rows.
#pragma once

#include "tables/community_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace moskelt::ui {

// One row of the samples table.
struct StudySample {
    std::string name;
    std::uint64_t isolates = 0;
    std::uint64_t types = 0;
    std::uint64_t singletons = 0;
    std::uint64_t doubletons = 0;
    std::optional<double> coverage; // Chao and Jost's sample coverage
    std::optional<double> chao1;
};

struct StudyTable {
    std::string path;
    // Options the file is read with, before any analysis's own: the
    // orientation asked for ("--samples-in rows"), as moskelt-curve takes them.
    std::vector<std::string> readArguments;
    // A typed list ("1,12" lines) is read as moskelt-curve reads a list: one
    // sample, written without a sample column.
    bool plainList = false;
    // An incidence-frequency list (T, then each type's units): one survey,
    // analysed with --incidence-frequencies only. Its row in the samples
    // table holds incidences for isolates and Q1, Q2 for singletons and doubletons.
    bool frequencyList = false;
    tables::CommunityTable table;
    tables::SamplesIn orientation = tables::SamplesIn::Columns;
    std::vector<StudySample> samples;
    std::vector<std::string> notes; // "note: FILE: ..." as moskelt-curve writes them
};

// Reads path as moskelt-curve reads it with readArguments, and summarises
// every sample. Raises what reading raises; cli::failureMessage words it.
StudyTable openStudyTable(const std::string& path, const std::vector<std::string>& readArguments);

// Each sample's row: size, types, f1, f2 and coverage from the Summary rows,
// chao1 from the richness estimators that the Estimators rows hold.
std::vector<StudySample> summariseSamples(const tables::CommunityTable& table);

} // namespace moskelt::ui
