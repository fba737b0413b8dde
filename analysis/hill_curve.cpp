// Assembling the Hill numbers' rows and their bootstrap bands.
#include "analysis/hill_curve.h"

#include "analysis/assemblage_sample.h"
#include "analysis/extrapolation.h"
#include "analysis/hill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace moskelt::analysis {

namespace {

// One value every bootstrap sample computes for itself: the diversity of an
// order at a size, or (without a size) the asymptotic estimate.
struct BootstrapValue {
    unsigned Order = 0;
    std::optional<double> Size;
};

// The SD of each value over the samples that have it; empty with fewer than two.
std::vector<std::optional<double>> BootstrapSds(const AbundanceSummary& summary,
                                                const std::vector<BootstrapValue>& values, const HillOptions& options)
{
    std::vector<std::optional<double>> sd(values.size());
    if (options.BootstrapSamples < 2 || summary.Isolates == 0 || values.empty())
        return sd;
    AssemblageSampler sampler(summary, options.Seed);
    // Welford's running mean and sum of squared deviations, per value.
    std::vector<double> seen(values.size(), 0.0);
    std::vector<double> mean(values.size(), 0.0);
    std::vector<double> squares(values.size(), 0.0);
    for (std::uint32_t b = 0; b < options.BootstrapSamples; ++b) {
        const HillProfile sample(sampler.Next());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::optional<double> value =
                values[i].Size ? sample.At(values[i].Order, *values[i].Size) : sample.Asymptotic(values[i].Order);
            if (!value)
                continue;
            seen[i] += 1.0;
            const double delta = *value - mean[i];
            mean[i] += delta / seen[i];
            squares[i] += delta * (*value - mean[i]);
        }
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        if (seen[i] >= 2.0)
            sd[i] = std::sqrt(squares[i] / (seen[i] - 1.0));
    return sd;
}

bool Bootstrapped(unsigned order, const HillOptions& options)
{
    return order > 0 || options.BootstrapOrderZero;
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
    return m < isolates ? CurveMethod::Interpolated : m == isolates ? CurveMethod::Observed : CurveMethod::Extrapolated;
}

template <typename Row>
void SetBand(Row& row, const std::optional<double>& se, double value, double z)
{
    if (!se)
        return;
    row.Se = *se;
    const Band band = NormalBand(value, *se, z);
    row.Lower = band.Lower;
    row.Upper = band.Upper;
}

HillRow Unreached(unsigned order, double level)
{
    HillRow row;
    row.Order = order;
    row.Reachable = false;
    row.Coverage = level;
    return row;
}

std::string LevelText(double level)
{
    std::ostringstream text;
    text << level;
    return text.str();
}

} // namespace

std::vector<HillRow> HillCurve(std::span<const std::uint64_t> counts, std::span<const std::uint64_t> points,
                               const HillOptions& options)
{
    CheckOrders(options);
    const HillProfile profile(Summarize(counts));
    const std::uint64_t n = profile.Summary().Isolates;
    for (const std::uint64_t m : points)
        CheckCurvePoint(m, n);
    std::vector<BootstrapValue> wanted;
    for (const unsigned order : options.Orders)
        if (Bootstrapped(order, options))
            for (const std::uint64_t m : points)
                wanted.push_back({order, static_cast<double>(m)});
    const std::vector<std::optional<double>> sd = BootstrapSds(profile.Summary(), wanted, options);

    std::vector<HillRow> rows;
    std::size_t next = 0;
    for (const unsigned order : options.Orders) {
        std::vector<CurveRow> richness;
        if (order == 0)
            richness = ExactCurve(counts, points, {options.Kind, options.BootstrapSamples, options.Seed, options.Confidence});
        for (std::size_t p = 0; p < points.size(); ++p) {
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
            }
            if (Bootstrapped(order, options)) {
                row.Se.reset();
                row.Lower.reset();
                row.Upper.reset();
                SetBand(row, sd[next++], *row.Diversity, BandZ(options.Confidence));
            }
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<HillRow> HillAtCoverage(std::span<const std::uint64_t> counts, std::span<const double> coverages,
                                    const HillOptions& options)
{
    CheckOrders(options);
    for (const double level : coverages)
        if (!(level > 0.0 && level < 1.0))
            throw AnalysisError("the coverage " + LevelText(level) + " is not between 0 and 1");
    const HillProfile profile(Summarize(counts));
    const std::uint64_t n = profile.Summary().Isolates;
    const double maxExtra = static_cast<double>(n * MaxExtrapolationFactor);
    std::vector<std::optional<double>> sizes;
    for (const double level : coverages)
        sizes.push_back(profile.SizeAtCoverage(level, maxExtra));
    std::vector<BootstrapValue> wanted;
    for (const unsigned order : options.Orders)
        if (Bootstrapped(order, options))
            for (const std::optional<double>& m : sizes)
                if (m)
                    wanted.push_back({order, *m});
    const std::vector<std::optional<double>> sd = BootstrapSds(profile.Summary(), wanted, options);

    std::vector<HillRow> rows;
    std::size_t next = 0;
    for (const unsigned order : options.Orders) {
        for (std::size_t c = 0; c < coverages.size(); ++c) {
            HillRow row = Unreached(order, coverages[c]);
            if (!sizes[c]) {
                rows.push_back(row);
                continue;
            }
            row.Reachable = true;
            row.M = *sizes[c];
            row.Method = MethodAt(row.M, n);
            row.Diversity = profile.At(order, row.M);
            if (!row.Diversity)
                row = Unreached(order, coverages[c]);
            if (Bootstrapped(order, options)) {
                const std::optional<double>& se = sd[next++];
                if (row.Diversity)
                    SetBand(row, se, *row.Diversity, BandZ(options.Confidence));
            }
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<HillEstimate> HillEstimates(std::span<const std::uint64_t> counts, const HillOptions& options)
{
    CheckOrders(options);
    const HillProfile profile(Summarize(counts));
    std::vector<BootstrapValue> wanted;
    for (const unsigned order : options.Orders)
        if (Bootstrapped(order, options))
            wanted.push_back({order, std::nullopt});
    const std::vector<std::optional<double>> sd = BootstrapSds(profile.Summary(), wanted, options);
    std::vector<HillEstimate> estimates;
    std::size_t next = 0;
    for (const unsigned order : options.Orders) {
        HillEstimate estimate;
        estimate.Order = order;
        estimate.Observed = profile.Observed(order);
        estimate.Estimate = profile.Asymptotic(order);
        if (Bootstrapped(order, options)) {
            const std::optional<double>& se = sd[next++];
            if (estimate.Estimate)
                SetBand(estimate, se, *estimate.Estimate, BandZ(options.Confidence));
        }
        estimates.push_back(estimate);
    }
    return estimates;
}

std::uint64_t StandardSize(std::span<const std::vector<std::uint64_t>> samples)
{
    std::uint64_t size = 0;
    for (const std::vector<std::uint64_t>& counts : samples) {
        const std::uint64_t n = Summarize(counts).Isolates;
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
        const double doubled = ExtrapolatedCoverage(ExtrapolationBasis::Of(summary), summary.Isolates);
        coverage = any ? std::min(coverage, doubled) : doubled;
        any = true;
    }
    return coverage;
}

} // namespace moskelt::analysis
