// A request settled on the samples of a community table (a plain list being a
// table of one sample): the levels "auto" stands for, the draws every sample
// reports, and the limits of the extrapolation, all fixed before any sample
// is computed, so that a sample's rows do not depend on which others run.
// The draws are expanded once, over the largest sample of the whole table,
// and each sample ends with its own observed row.
#pragma once

#include "api/request.h"
#include "api/rows.h"

#include "tables/community_table.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace moskelt::api {

class SamplePlan {
public:
    // chosen: the samples that will run (indexes into table's samples).
    // plainList: a list, not a table: the seed as given, messages about "the
    // list", and an extrapolation past the limit refused rather than cut.
    // Raises std::runtime_error, naming the option, for what the samples refuse.
    SamplePlan(Request request, const tables::CommunityTable& table, std::span<const std::size_t> chosen,
               bool plainList);

    // The request with its levels settled.
    const Request& Settled() const { return request_; }

    // How many of the chosen samples are extrapolated past where the
    // prediction is reliable.
    std::size_t FarSamples() const { return farSamples_; }

    // One sample's rows; safe to call from several threads at once. Raises
    // analysis::AnalysisError for counts the computation refuses, and
    // analysis::StopRequested when the installed stop check asks.
    Rows RowsOf(const tables::Sample& sample) const;

    // The seed a sample draws from.
    std::uint32_t SeedOf(const tables::Sample& sample) const;

private:
    Request request_;
    bool plainList_;
    bool reportsDraws_;
    std::vector<std::uint64_t> commonPoints_;
    std::size_t farSamples_ = 0;

    void ExpandCommonPoints(const tables::CommunityTable& table);
    void CheckExtrapolation(const tables::CommunityTable& table, std::span<const std::size_t> chosen);
    std::uint64_t AskedPast(std::uint64_t size) const;
};

// Whether a computation reports draws and runs them past the sample.
bool ReportsDraws(Computation what) noexcept;
bool Extrapolates(Computation what) noexcept;

} // namespace moskelt::api
