// Assembling the Hill numbers' rows and their bootstrap bands.
#include "analysis/hill_curve.h"

#include "analysis/assemblage_sample.h"
#include "analysis/extrapolation.h"
#include "analysis/hill.h"
#include "analysis/running_spread.h"
#include "analysis/stop_request.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace moskelt::analysis {

namespace {

// One value every bootstrap sample computes for itself.
struct BootstrapValue {
    enum class Kind {
        DiversityAtSize,     // At(Order, At)
        DiversityAtCoverage, // At(Order, the sample's own size for the level At)
        CoverageAtSize,      // CoverageAt(At)
        Asymptote,           // Asymptotic(Order)
    };
    // At is a size for DiversityAtSize and CoverageAtSize, a coverage level for
    // DiversityAtCoverage, and unused for Asymptote.
    Kind What = Kind::DiversityAtSize;
    unsigned Order = 0;
    double At = 0.0;
};

using Kind = BootstrapValue::Kind;

// What one bootstrap sample gives for each value; empty where it has none.
class SampleValues {
public:
    // values_ is a reference, so the vector must outlive this object; BootstrapSds keeps both in
    // one scope.
    SampleValues(const std::vector<BootstrapValue>& values, std::uint64_t isolates) : values_(values)
    {
        // Order 1 at a whole size below n shares its E[Y ln Y] across samples.
        memoOf_.assign(values.size(), NoMemo);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const BootstrapValue& v = values[i];
            // Only order 1 at a whole m with 1 <= m < n takes a memo: there At sums E[Y ln Y] over
            // every count, and every bootstrap sample has the same n.
            if (v.What != Kind::DiversityAtSize || v.Order != 1 || v.At != std::floor(v.At) || !(v.At >= 1.0)
                || !(v.At < static_cast<double>(isolates)))
                continue;
            const auto m = static_cast<std::uint64_t>(v.At);
            auto found = std::find_if(memos_.begin(), memos_.end(),
                                      [&](const CountLogCountMemo& memo) { return memo.SampleSize() == m; });
            // Taken before emplace_back, so a new size gets index memos_.size(), which the new
            // memo then fills; values at one m share a memo.
            memoOf_[i] = static_cast<std::size_t>(found - memos_.begin());
            if (found == memos_.end())
                memos_.emplace_back(isolates, m);
        }
        // The same limit HillAtCoverage sets for the list, so samples and list solve levels within
        // one range.
        maxExtra_ = static_cast<double>(isolates * MaxExtrapolationFactor);
    }

    std::optional<double> Of(const HillProfile& sample, std::size_t i)
    {
        const BootstrapValue& v = values_[i];
        switch (v.What) {
        case Kind::DiversityAtSize:
            return memoOf_[i] != NoMemo ? sample.ShannonAt(memos_[memoOf_[i]]) : sample.At(v.Order, v.At);
        case Kind::DiversityAtCoverage: {
            // Each sample solves the level at its own size, so the spread includes the size's
            // variation. A level the sample cannot reach leaves the value empty.
            const std::optional<double> m = SizeFor(sample, v.At);
            return m ? sample.At(v.Order, *m) : std::nullopt;
        }
        case Kind::CoverageAtSize: return sample.CoverageAt(v.At);
        case Kind::Asymptote: return sample.Asymptotic(v.Order);
        }
        return std::nullopt;
    }

    // Must run before each new sample's values, since the sizes SizeFor caches belong to one
    // sample.
    void NextSample() { sizes_.clear(); }

private:
    static constexpr std::size_t NoMemo = static_cast<std::size_t>(-1);

    // Each level's size is solved once per sample, whatever the orders.
    std::optional<double> SizeFor(const HillProfile& sample, double level)
    {
        // A linear search, as only the few requested levels are cached.
        for (const auto& [at, size] : sizes_)
            if (at == level)
                return size;
        sizes_.emplace_back(level, sample.SizeAtCoverage(level, maxExtra_));
        return sizes_.back().second;
    }

    const std::vector<BootstrapValue>& values_;
    std::vector<CountLogCountMemo> memos_;
    std::vector<std::size_t> memoOf_;
    std::vector<std::pair<double, std::optional<double>>> sizes_;
    double maxExtra_ = 0.0;
};

// The SD of each value over the samples that have it; empty with fewer than two.
std::vector<std::optional<double>> BootstrapSds(const AbundanceSummary& summary,
                                                const std::vector<BootstrapValue>& values, const HillOptions& options)
{
    std::vector<std::optional<double>> sd(values.size());
    // With fewer than two samples, an empty list or nothing asked for, every SD stays empty.
    if (options.BootstrapSamples < 2 || summary.Isolates == 0 || values.empty())
        return sd;
    AssemblageSampler sampler(summary, options.Seed);
    SampleValues of(values, summary.Isolates);
    std::vector<std::uint64_t> seen(values.size(), 0);
    RunningSpread spread(values.size());
    for (std::uint32_t b = 0; b < options.BootstrapSamples; ++b) {
        ThrowIfStopRequested();
        const HillProfile sample(sampler.Next());
        of.NextSample();
        for (std::size_t i = 0; i < values.size(); ++i) {
            // One value can cost a sum over every count of a large sample.
            ThrowIfStopRequested();
            // Counted per value, so a value a sample cannot give is skipped rather than taken as
            // 0; its SD rests on its own number of samples.
            if (const std::optional<double> value = of.Of(sample, i))
                spread.Add(i, *value, ++seen[i]);
        }
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        if (seen[i] >= 2)
            sd[i] = spread.Sd(i, seen[i]);
    return sd;
}

void CheckOrders(const HillOptions& options)
{
    for (const unsigned order : options.Orders)
        if (order > MaxHillOrder)
            throw AnalysisError("the order " + std::to_string(order) + " is not 0, 1 or 2");
}

CurveMethod MethodAt(double m, std::uint64_t n)
{
    const double isolates = static_cast<double>(n);
    // With n = 20, m = 10 is interpolated, 20 observed and 30 extrapolated.
    return m < isolates ? CurveMethod::Interpolated : m == isolates ? CurveMethod::Observed : CurveMethod::Extrapolated;
}

// Any Hill number of m isolates lies within 1 and m (an estimate, m infinite, at least 1).
template <typename Row>
void SetBand(Row& row, const std::optional<double>& se, double value, double z, double m)
{
    if (!se)
        return;
    // 1 and m are passed as the band's limits; HillEstimates passes infinity for m.
    const Band band = NormalBand(value, *se, z, 1.0, m);
    row.Se = *se;
    row.Lower = band.Lower;
    row.Upper = band.Upper;
}

HillRow Unreached(unsigned order, double level)
{
    // Diversity and M stay unset; only the order and the level asked for are kept.
    HillRow row;
    row.Order = order;
    row.Reachable = false;
    row.Coverage = level;
    return row;
}

std::string LevelText(double level)
{
    std::ostringstream text;
    // Default stream formatting, so a level prints with up to six significant digits.
    text << level;
    return text.str();
}

} // namespace

void SetCoverageBand(HillRow& row, const std::optional<double>& se, double z)
{
    if (!se)
        return;
    // A coverage band takes 0 and 1 as its limits.
    const Band band = NormalBand(row.Coverage, *se, z, 0.0, 1.0);
    row.CoverageSe = *se;
    row.CoverageLower = band.Lower;
    row.CoverageUpper = band.Upper;
}

std::vector<HillRow> HillCurve(std::span<const std::uint64_t> counts, std::span<const std::uint64_t> points,
                               const HillOptions& options)
{
    const double z = BandZ(options.Confidence);
    CheckOrders(options);
    const HillProfile profile(Summarize(counts));
    const std::uint64_t n = profile.Summary().Isolates;
    for (const std::uint64_t m : points)
        CheckCurvePoint(m, n);
    std::vector<BootstrapValue> wanted;
    // Order 0 adds nothing here, as ExactCurve supplies its values and band. Entries run order by
    // order, point by point, the same order in which the rows below consume them through next.
    for (const unsigned order : options.Orders)
        if (order > 0)
            for (const std::uint64_t m : points)
                wanted.push_back({Kind::DiversityAtSize, order, static_cast<double>(m)});
    // Coverage entries follow all diversity entries, one per point, and are shared by every
    // order's row at that point.
    const std::size_t coverageFrom = wanted.size();
    if (options.CoverageBand)
        for (const std::uint64_t m : points)
            wanted.push_back({Kind::CoverageAtSize, 0, static_cast<double>(m)});
    const std::vector<std::optional<double>> sd = BootstrapSds(profile.Summary(), wanted, options);

    std::vector<HillRow> rows;
    std::size_t next = 0;
    for (const unsigned order : options.Orders) {
        std::vector<CurveRow> richness;
        if (order == 0)
            richness =
                ExactCurve(counts, points, {options.Kind, options.BootstrapSamples, options.Seed, options.Confidence});
        for (std::size_t p = 0; p < points.size(); ++p) {
            ThrowIfStopRequested(); // a point of order 1 sums over every count of the list
            const auto m = static_cast<double>(points[p]);
            HillRow row;
            row.Order = order;
            row.M = m;
            row.Method = MethodAt(m, n);
            if (order == 0) {
                row.Diversity = richness[p].Types;
                row.Coverage = *richness[p].Coverage;
                row.Se = richness[p].Se;
                row.Lower = richness[p].Lower;
                row.Upper = richness[p].Upper;
            } else {
                row.Diversity = profile.At(order, m);
                row.Coverage = profile.CoverageAt(m);
                // sd[next++] is read only for orders above 0, matching the entries pushed above.
                SetBand(row, sd[next++], *row.Diversity, z, m);
            }
            if (options.CoverageBand)
                SetCoverageBand(row, sd[coverageFrom + p], z);
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<HillRow> HillAtCoverage(std::span<const std::uint64_t> counts, std::span<const double> coverages,
                                    const HillOptions& options)
{
    const double z = BandZ(options.Confidence);
    CheckOrders(options);
    for (const double level : coverages)
        if (!(level > 0.0 && level < 1.0))
            throw AnalysisError("the coverage " + LevelText(level) + " is not between 0 and 1");
    const HillProfile profile(Summarize(counts));
    const std::uint64_t n = profile.Summary().Isolates;
    // The same limit SampleValues sets for each bootstrap sample.
    const double maxExtra = static_cast<double>(n * MaxExtrapolationFactor);
    std::vector<std::optional<double>> sizes;
    for (const double level : coverages)
        sizes.push_back(profile.SizeAtCoverage(level, maxExtra));
    std::vector<BootstrapValue> wanted;
    for (const unsigned order : options.Orders)
        for (const double level : coverages)
            wanted.push_back({Kind::DiversityAtCoverage, order, level});
    const std::vector<std::optional<double>> sd = BootstrapSds(profile.Summary(), wanted, options);

    std::vector<HillRow> rows;
    std::size_t next = 0;
    for (const unsigned order : options.Orders) {
        for (std::size_t c = 0; c < coverages.size(); ++c) {
            // Read before the reachability test, so next stays in step with wanted even for
            // unreached rows.
            const std::optional<double>& se = sd[next++];
            HillRow row = Unreached(order, coverages[c]);
            // A level is unreached when no size solves it or the diversity at that size is empty.
            if (!sizes[c] || !profile.At(order, *sizes[c])) {
                rows.push_back(row);
                continue;
            }
            row.Reachable = true;
            row.M = *sizes[c];
            row.Method = MethodAt(row.M, n);
            row.Diversity = profile.At(order, row.M);
            SetBand(row, se, *row.Diversity, z, row.M);
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<HillEstimate> HillEstimates(std::span<const std::uint64_t> counts, const HillOptions& options)
{
    const double z = BandZ(options.Confidence);
    CheckOrders(options);
    const HillProfile profile(Summarize(counts));
    std::vector<BootstrapValue> wanted;
    for (const unsigned order : options.Orders)
        wanted.push_back({Kind::Asymptote, order});
    const std::vector<std::optional<double>> sd = BootstrapSds(profile.Summary(), wanted, options);
    std::vector<HillEstimate> estimates;
    std::size_t next = 0;
    for (const unsigned order : options.Orders) {
        HillEstimate estimate;
        estimate.Order = order;
        estimate.Observed = profile.Observed(order);
        estimate.Estimate = profile.Asymptotic(order);
        const std::optional<double>& se = sd[next++];
        // Order 2's estimate is empty when every count is 1, and then no band is set.
        if (estimate.Estimate)
            SetBand(estimate, se, *estimate.Estimate, z, std::numeric_limits<double>::infinity());
        estimates.push_back(estimate);
    }
    return estimates;
}

std::uint64_t StandardSize(std::span<const std::vector<std::uint64_t>> samples)
{
    std::uint64_t size = 0;
    for (const std::vector<std::uint64_t>& counts : samples) {
        const std::uint64_t n = Summarize(counts).Isolates;
        // Twice the smallest nonempty sample: sizes 30, 12 and 0 give 24; all empty gives 0.
        if (n > 0 && (size == 0 || 2 * n < size))
            size = 2 * n;
    }
    return size;
}

double StandardCoverage(std::span<const std::vector<std::uint64_t>> samples)
{
    double coverage = 0.0;
    bool any = false;
    for (const std::vector<std::uint64_t>& counts : samples) {
        const AbundanceSummary summary = Summarize(counts);
        if (summary.Isolates == 0)
            continue;
        // Each sample's coverage at twice its own size (m* = n). The smallest over the nonempty
        // samples is kept, and 0 is returned when there are none.
        const double doubled = ExtrapolatedCoverage(ExtrapolationBasis::Of(summary), summary.Isolates);
        coverage = any ? std::min(coverage, doubled) : doubled;
        any = true;
    }
    return coverage;
}

} // namespace moskelt::analysis
