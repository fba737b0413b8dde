// The observed and asymptotic Hill numbers of any order.
#include "analysis/diversity_profile.h"

#include "analysis/extrapolation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace moskelt::analysis {

namespace {

constexpr double NoLog = -std::numeric_limits<double>::infinity();

// A real number as sign and log of its size, so that terms like
// Gamma(X + 1) / Gamma(X + 1 - q) for large X and q neither overflow nor
// underflow before they are summed.
struct LogTerm {
    double Log = NoLog;
    double Sign = 1.0;
};

bool IsPole(double x) noexcept
{
    return x <= 0.0 && x == std::floor(x);
}

// 1 / Gamma(x): its sign and log size; 0 at the poles.
LogTerm ReciprocalGamma(double x) noexcept
{
    if (IsPole(x))
        return {};
    // Gamma is negative on (-1, 0), (-3, -2), ...
    const double sign = x > 0.0 || static_cast<long long>(std::floor(x)) % 2 == 0 ? 1.0 : -1.0;
    return {-std::lgamma(x), sign};
}

// ln Gamma(z) - ln Gamma(z - d) for z - d > 0. From Stirling's series where
// both are large, written so that the large parts cancel before rounding
// ((z - 1/2) ln(z / w) + d ln w - d, w = z - d): the plain difference of two
// lgamma of 38,000 isolates keeps only 11 digits.
double LogGammaRatio(double z, double d) noexcept
{
    const double w = z - d;
    if (w < 20.0)
        return std::lgamma(z) - std::lgamma(w);
    const auto series = [](double t) {
        const double r = 1.0 / (t * t);
        return (1.0 / 12.0 - r * (1.0 / 360.0 - r * (1.0 / 1260.0 - r / 1680.0))) / t;
    };
    return -(z - 0.5) * std::log1p(-d / z) + d * std::log(w) - d + series(z) - series(w);
}

// sum of the terms, scaled by the largest before it is taken; NaN when it is not above 0.
double LogOfSum(const std::vector<LogTerm>& terms) noexcept
{
    double largest = NoLog;
    for (const LogTerm& t : terms)
        largest = std::max(largest, t.Log);
    if (largest == NoLog)
        return std::nan("");
    double sum = 0.0;
    for (const LogTerm& t : terms)
        sum += t.Sign * std::exp(t.Log - largest);
    return sum > 0.0 ? largest + std::log(sum) : std::nan("");
}

// Gauss-Legendre on [-1, 1], 8 points: nodes and weights of one side.
constexpr std::array<double, 4> Nodes = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                         0.9602898564975363};
constexpr std::array<double, 4> Weights = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                           0.1012285362903763};

// A^(q-1) int_0^inf e^(-n v) (1 - x e^(-v))^(-q) dv, x = 1 - A, 0 < A < 1.
// With v = A (e^y - 1) the integrand is e^y (A / (1 - x e^(-v)))^q e^(-n v):
// smooth in y on the scale of 1 whether A is far below 1/n or above it, and
// below e^-50 of its start once n v passes y + 50.
double ScaledTailIntegral(double n, double a, double q) noexcept
{
    const double logA = std::log(a);
    const double logX = std::log1p(-a);
    const double scale = n * a;
    double end = std::log1p(50.0 / scale);
    end = std::log1p((50.0 + end) / scale);
    const auto integrand = [&](double y) {
        const double v = a * std::expm1(y);
        const double logRatio = logA - std::log(-std::expm1(logX - v));
        return std::exp(y + q * logRatio - n * v);
    };
    const int panels = std::max(24, static_cast<int>(std::ceil(2.0 * end)));
    const double width = end / panels;
    double sum = 0.0;
    for (int p = 0; p < panels; ++p) {
        const double middle = (p + 0.5) * width;
        for (std::size_t i = 0; i < Nodes.size(); ++i) {
            const double offset = 0.5 * width * Nodes[i];
            sum += Weights[i] * (integrand(middle - offset) + integrand(middle + offset));
        }
    }
    return 0.5 * width * sum;
}

// log sum_i (share_i)^q over the classes, share = count / total.
double LogPowerSum(const std::vector<FrequencyClass>& classes, double total, double q)
{
    std::vector<LogTerm> terms;
    terms.reserve(classes.size());
    for (const FrequencyClass& c : classes)
        terms.push_back({std::log(static_cast<double>(c.Types)) + q * std::log(static_cast<double>(c.Count) / total)});
    return LogOfSum(terms);
}

bool IsHillOrder(double q) noexcept
{
    return q == 0.0 || q == 1.0 || q == 2.0;
}

} // namespace

void CheckProfileOrder(double q)
{
    if (!(q >= 0.0) || !std::isfinite(q))
        throw AnalysisError("the order " + std::to_string(q) + " is not a number of 0 or more");
}

std::optional<double> PowerSumEstimate(const AbundanceSummary& summary, double q)
{
    CheckProfileOrder(q);
    const double n = static_cast<double>(summary.Isolates);
    if (summary.Isolates == 0 || q >= n + 1.0)
        return std::nullopt;
    // Gamma(n + 1 - q) / Gamma(n + 1), common to every term.
    const double logFactor = -LogGammaRatio(n + 1.0, q);
    std::vector<LogTerm> terms;
    for (const FrequencyClass& c : summary.Classes) {
        const double x = static_cast<double>(c.Count);
        const double logTypes = std::log(static_cast<double>(c.Types));
        if (x + 1.0 - q > 0.0) {
            terms.push_back({logTypes + LogGammaRatio(x + 1.0, q) + logFactor});
            continue;
        }
        const LogTerm r = ReciprocalGamma(x + 1.0 - q); // x < q: a few small counts
        if (r.Log != NoLog)
            terms.push_back({logTypes + std::lgamma(x + 1.0) + r.Log + logFactor, r.Sign});
    }
    const ExtrapolationBasis basis = ExtrapolationBasis::Of(summary);
    const double f1 = static_cast<double>(basis.Singletons);
    const double f2 = static_cast<double>(basis.Doubletons);
    double a = 1.0;
    if (basis.Doubletons > 0)
        a = 2.0 * f2 / ((n - 1.0) * f1 + 2.0 * f2);
    else if (basis.Singletons > 0)
        a = 2.0 / ((n - 1.0) * (f1 - 1.0) + 2.0);
    if (basis.Singletons > 0 && a < 1.0) {
        // f1 x Gamma(n + 1 - q) / (Gamma(n + 1) Gamma(1 - q)) A^(q-1) J: the (f1/n) and
        // n / Gamma(n) of the paper's form make 1 / Gamma(n + 1).
        const LogTerm r = ReciprocalGamma(1.0 - q);
        if (r.Log != NoLog)
            terms.push_back(
                {std::log(f1) + std::log1p(-a) + logFactor + r.Log + std::log(ScaledTailIntegral(n, a, q)), r.Sign});
    }
    const double logSum = LogOfSum(terms);
    if (std::isnan(logSum))
        return std::nullopt;
    return std::exp(logSum);
}

DiversityProfile::DiversityProfile(AbundanceSummary summary) : hill_(std::move(summary)) {}

double DiversityProfile::Observed(double q) const
{
    CheckProfileOrder(q);
    if (IsHillOrder(q))
        return hill_.Observed(static_cast<unsigned>(q));
    const AbundanceSummary& s = hill_.Summary();
    if (s.Isolates == 0)
        return 0.0;
    return std::exp(LogPowerSum(s.Classes, static_cast<double>(s.Isolates), q) / (1.0 - q));
}

std::optional<double> DiversityProfile::Asymptotic(double q) const
{
    CheckProfileOrder(q);
    if (IsHillOrder(q))
        return hill_.Asymptotic(static_cast<unsigned>(q));
    if (hill_.Summary().Isolates == 0)
        return 0.0;
    const std::optional<double> sum = PowerSumEstimate(hill_.Summary(), q);
    if (!sum)
        return std::nullopt;
    return std::exp(std::log(*sum) / (1.0 - q));
}

IncidenceDiversityProfile::IncidenceDiversityProfile(IncidenceSummary summary) : hill_(std::move(summary)) {}

double IncidenceDiversityProfile::Observed(double q) const
{
    CheckProfileOrder(q);
    if (IsHillOrder(q))
        return hill_.Observed(static_cast<unsigned>(q));
    const IncidenceSummary& s = hill_.Summary();
    if (s.Incidences == 0)
        return 0.0;
    return std::exp(LogPowerSum(s.Classes, static_cast<double>(s.Incidences), q) / (1.0 - q));
}

std::optional<double> IncidenceDiversityProfile::Asymptotic(double q) const
{
    CheckProfileOrder(q);
    if (IsHillOrder(q))
        return hill_.Asymptotic(static_cast<unsigned>(q));
    const IncidenceSummary& s = hill_.Summary();
    if (s.Incidences == 0)
        return 0.0;
    const std::optional<double> sum = PowerSumEstimate(s.AsAbundance(), q);
    if (!sum)
        return std::nullopt;
    const double logShare = std::log(static_cast<double>(s.Incidences) / static_cast<double>(s.Units));
    return std::exp((std::log(*sum) - q * logShare) / (1.0 - q));
}

} // namespace moskelt::analysis
