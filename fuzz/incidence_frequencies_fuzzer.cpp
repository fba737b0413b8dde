// Fuzzes the incidence-frequency list and what is computed from it: the
// incidence estimators and the sample-based curve at a few points inside and
// past the units, with a small bootstrap. A list is either refused with a
// message naming the file, or no frequency is above T and every number
// computed from it is finite and where it must be.
#include "analysis/incidence_curve.h"
#include "analysis/incidence_estimators.h"
#include "analysis/incidence_reading.h"
#include "fuzz/estimator_invariants.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace moskelt::analysis;

using fuzz::AtMost;
using fuzz::Check;

void CheckEstimators(const IncidenceData& data, double seen)
{
    fuzz::CheckEstimatorTable(EstimateIncidenceRichness(data), seen, IncidenceEstimator::Observed,
                              IncidenceEstimator::Jack2, IncidenceEstimator::Ice);
}

void CheckCurve(const IncidenceData& data, double seen, std::uint8_t seed)
{
    const std::uint64_t t = data.Units;
    const std::vector<std::uint64_t> points{1, t / 3 + 1, t / 2 + 1, t, t + t / 7 + 1, t * MaxExtrapolationFactor + t};
    const std::vector<CurveRow> rows = IncidenceCurve(data, points, {Variance::Unconditional, 3, seed});
    Check(rows.size() == points.size(), "a row per point");
    double previous = 0.0;
    for (const CurveRow& row : rows) {
        Check(row.Types && std::isfinite(*row.Types), "expected types not finite");
        Check(AtMost(previous, *row.Types), "the curve falls");
        previous = *row.Types;
        if (row.M <= t)
            Check(AtMost(*row.Types, seen), "expected types above the types seen");
        Check(row.Coverage && AtMost(0.0, *row.Coverage) && AtMost(*row.Coverage, 1.0), "coverage outside 0 .. 1");
        if (row.Se)
            Check(std::isfinite(*row.Se) && *row.Se >= 0.0, "a standard error is not finite");
    }
}

} // namespace

// The first byte seeds the bootstrap; the rest is the list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    IncidenceData list;
    try {
        list = ReadIncidenceFrequencies(in, "fuzz.txt");
    } catch (const AnalysisError& error) {
        Check(std::string_view(error.what()).starts_with("fuzz.txt: "), "a refusal that names no file");
        return 0;
    }
    Check(list.Units >= 1 && list.Units <= MaxIsolates, "T of 0 or past the limit accepted");
    double seen = 0.0;
    for (const std::uint64_t y : list.Frequencies) {
        Check(y <= list.Units, "a frequency above T accepted");
        seen += y > 0 ? 1.0 : 0.0;
    }
    CheckEstimators(list, seen);
    CheckCurve(list, seen, data[0]);
    return 0;
}
