// Assembling the sample-based curve's rows.
#include "analysis/incidence_curve.h"

#include "analysis/extrapolation.h"
#include "analysis/incidence_bootstrap.h"
#include "analysis/miss_chance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace moskelt::analysis {

namespace {

// The conditional variance's weights w_i, kept per frequency class.
class UnitSpread {
public:
    // Throws unless the caller passes exactly the T units that the data was counted from. Each
    // type that varies is mapped to the index of its frequency class, so Variance can add class
    // weights per type.
    UnitSpread(const IncidenceData& data, const IncidenceSummary& summary, std::span<const UnitTypes> units)
        : summary_(summary), units_(units), classOf_(data.Frequencies.size(), NoClass)
    {
        if (units.size() != data.Units)
            throw AnalysisError("the conditional variance needs the " + std::to_string(data.Units)
                                + " units themselves, not only how often each type was found");
        for (std::size_t type = 0; type < data.Frequencies.size(); ++type) {
            const std::uint64_t y = data.Frequencies[type];
            // A type found in no unit or in every unit never varies.
            if (y == 0 || y == data.Units)
                continue;
            // The summary is built from these same frequencies, so every y found here is some
            // class's Count.
            classOf_[type] = static_cast<std::uint32_t>(ClassIndex(y));
        }
        weights_.resize(summary.Classes.size());
    }

    // The weights are recomputed per point t, where miss plays the role of a_kt from the header.
    // Returns the variance over the units of z_u, the sum of the weights of the unit's types.
    double Variance(std::uint64_t t)
    {
        const double units = static_cast<double>(summary_.Units);
        const LogMissChances logMiss(summary_.Units, t);
        double mean = 0.0;
        for (std::size_t k = 0; k < summary_.Classes.size(); ++k) {
            const FrequencyClass& c = summary_.Classes[k];
            const double miss = std::exp(logMiss(c.Count));
            const double p = static_cast<double>(c.Count) / units;
            // A class found in every unit has p = 1, so p(1 - p) would be 0 in the divisor. Its
            // weight is set to 0 instead, which matches those types having no class index.
            weights_[k] = c.Count == summary_.Units ? 0.0 : std::sqrt(miss * (1.0 - miss) / (p * (1.0 - p)));
            // Each type adds its weight to the Y_i units it is found in. This sum over units of
            // z_u, divided by T below, is therefore their mean.
            mean += weights_[k] * static_cast<double>(c.Types * c.Count);
        }
        mean /= units;
        double squares = 0.0;
        for (const UnitTypes unit : units_) {
            double z = 0.0;
            for (const std::uint32_t type : unit) {
                if (classOf_[type] != NoClass)
                    z += weights_[classOf_[type]];
            }
            squares += (z - mean) * (z - mean);
        }
        // Divides by T, not T - 1.
        return squares / units;
    }

private:
    static constexpr std::uint32_t NoClass = 0xFFFFFFFFu;

    // Keeps Classes[low].Count <= y while halving the range, so it ends on the last class whose
    // Count is at most y. Here that class is exactly y.
    std::size_t ClassIndex(std::uint64_t y) const
    {
        std::size_t low = 0;
        std::size_t high = summary_.Classes.size();
        while (high - low > 1) {
            const std::size_t middle = (low + high) / 2;
            (summary_.Classes[middle].Count <= y ? low : high) = middle;
        }
        return low;
    }

    const IncidenceSummary& summary_;
    std::span<const UnitTypes> units_;
    std::vector<std::uint32_t> classOf_; // per type; NoClass for those that never vary
    std::vector<double> weights_;        // w of each class at the current point
};

// Held at 0 below: units may hold no type at all.
void SetBand(CurveRow& row, double se, double z)
{
    // A NaN SE, as from a bootstrap of fewer than 2 samples, leaves Se, Lower and Upper empty.
    if (std::isnan(se))
        return;
    const Band band = NormalBand(*row.Types, se, z, 0.0, std::numeric_limits<double>::infinity());
    row.Se = se;
    row.Lower = band.Lower;
    row.Upper = band.Upper;
}

} // namespace

// With no incidences at all, nothing can be missed and the coverage is 1. For example, listMissing
// 0.1 with T = 10 and U = 40 gives missing 0.025 and a coverage of 0.975.
double IncidenceCoverage(const IncidenceSummary& summary, double listMissing) noexcept
{
    if (summary.Incidences == 0)
        return 1.0;
    const double missing = listMissing * static_cast<double>(summary.Units) / static_cast<double>(summary.Incidences);
    return std::clamp(1.0 - missing, 0.0, 1.0);
}

std::vector<CurveRow> IncidenceCurve(const IncidenceData& data, std::span<const std::uint64_t> points,
                                     const IncidenceCurveOptions& options, std::span<const UnitTypes> units)
{
    const double z = BandZ(options.Confidence);
    const IncidenceSummary summary = SummarizeIncidence(data);
    const std::uint64_t t = summary.Units;
    std::vector<std::uint64_t> extras;
    for (const std::uint64_t point : points) {
        if (point == 0)
            throw AnalysisError("units count from 1");
        // The distance past T is only taken once point > t, so the subtraction cannot wrap.
        if (point > t && point - t > t * MaxExtrapolationFactor)
            throw AnalysisError("the point " + std::to_string(point) + " lies " + std::to_string(point - t)
                                + " units past the data's " + std::to_string(t) + "; at most "
                                + std::to_string(MaxExtrapolationFactor) + " times as many ("
                                + std::to_string(t * MaxExtrapolationFactor) + ") can be extrapolated");
        if (point > t)
            extras.push_back(point - t);
    }
    // Past T the band is the analytic one at T widened by the bootstrap's gain (JoinedSe).
    if (!extras.empty())
        extras.push_back(0);
    std::optional<UnitSpread> spread;
    // Built only for the conditional variance, so only that kind throws when the units are
    // missing.
    if (options.Kind == Variance::Conditional)
        spread.emplace(data, summary, units);
    const std::vector<double> bootstrapSd =
        BootstrapIncidenceSd(summary, extras, options.BootstrapSamples, options.Seed);

    const Rarefaction curve(summary.AsAbundance());
    const ExtrapolationBasis basis = ExtrapolationBasis::Of(curve.Summary());
    const double weight = UndetectedWeight(basis); // B
    const RarefactionPoint atT = curve.At(t, Variance::Unconditional);
    const double missingAtT = atT.Missing; // (Q1/T) B
    // The analytic SE at T is computed once and shared by every extrapolated row.
    const double analyticAtT = std::sqrt(spread ? spread->Variance(t) : atT.Variance);
    std::vector<CurveRow> rows;
    rows.reserve(points.size());
    // Walks extras in step with the loop that filled them: both go through points in order, and
    // only points past T advance the index.
    std::size_t extra = 0;
    for (const std::uint64_t point : points) {
        CurveRow row;
        row.M = point;
        if (point <= t) {
            const RarefactionPoint at = curve.At(point, Variance::Unconditional);
            row.Method = point == t ? CurveMethod::Observed : CurveMethod::Interpolated;
            row.Types = at.Types;
            row.Coverage = IncidenceCoverage(summary, at.Missing);
            SetBand(row, std::sqrt(spread ? spread->Variance(point) : at.Variance), z);
        } else {
            row.Method = CurveMethod::Extrapolated;
            row.Types = ExtrapolatedTypes(basis, point - t);
            // 1 - (Q1/U) B^(t* + 1), the classical form with U for n.
            row.Coverage = IncidenceCoverage(summary, missingAtT * std::pow(weight, static_cast<double>(point - t)));
            SetBand(row, JoinedSe(analyticAtT, bootstrapSd.back(), bootstrapSd[extra++]), z);
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace moskelt::analysis
