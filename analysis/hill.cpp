// The Hill numbers of one list, summed over its distinct counts.
#include "analysis/hill.h"

#include "analysis/extrapolation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace moskelt::analysis {

namespace {

// From this expected count on, the moment expansion replaces the sum; its
// error then adds at most about 5 / 4000^3 to the entropy.
constexpr double ExpansionFrom = 4000.0;
// A weight this far below the largest no longer changes the sum.
constexpr double NegligibleWeight = 1e-20;

// x ln x, with any x not above 0 giving 0, so 0 ln 0 = 0 as the sums over sizes need.
double XLogX(double x) noexcept
{
    return x > 0.0 ? x * std::log(x) : 0.0;
}

// y ln y for whole y, from a table for the small ones that the sums over a
// count's likely sizes take again and again.
class WholeXLogX {
public:
    // Every instance refers to the one table, which is built on the first construction; the
    // language runs that build once even when threads race, so making one per call costs only a
    // reference.
    WholeXLogX() : table_(Table()) {}

    double operator()(std::uint64_t y) const noexcept
    {
        return y < table_.size() ? table_[y] : XLogX(static_cast<double>(y));
    }

private:
    static const std::vector<double>& Table()
    {
        static const std::vector<double> table = [] {
            std::vector<double> values(std::size_t{1} << 16);
            for (std::size_t y = 0; y < values.size(); ++y)
                values[y] = XLogX(static_cast<double>(y));
            return values;
        }();
        return table;
    }

    const std::vector<double>& table_;
};

// E[ln(1 + Z)] for Z hypergeometric (population N, successes K, draws d),
// by Taylor's series about its mean to the fourth central moment.
double ExpectedLogOnePlus(double population, double successes, double draws) noexcept
{
    // Computed in long double throughout, since the kurtosis numerator subtracts products of
    // fourth powers of N. At its call in ExpectedCountLogCount the mean is at least 4000 with
    // count and sample below n, so K, d, N - K and N - d are positive and N is at least 7.
    const long double N = population;
    const long double K = successes;
    const long double d = draws;
    const long double p = K / N;
    const long double nu = 1.0L + d * p;
    const long double var = d * p * (1.0L - p) * (N - d) / (N - 1.0L);
    const long double third = var * (N - 2.0L * K) * (N - 2.0L * d) / (N * (N - 2.0L));
    const long double kurtosis = ((N - 1.0L) * N * N * (N * (N + 1.0L) - 6.0L * K * (N - K) - 6.0L * d * (N - d))
                                  + 6.0L * d * K * (N - K) * (N - d) * (5.0L * N - 6.0L))
                                 / (d * K * (N - K) * (N - d) * (N - 2.0L) * (N - 3.0L));
    // The fourth central moment from the excess kurtosis: mu4 = (kurtosis + 3) var^2.
    const long double fourth = (kurtosis + 3.0L) * var * var;
    const long double nu2 = nu * nu;
    // ln(1 + Z) expanded about nu = 1 + E[Z]: ln nu - mu2 / (2 nu^2) + mu3 / (3 nu^3) - mu4 / (4
    // nu^4).
    return static_cast<double>(std::log(nu) - var / (2.0L * nu2) + third / (3.0L * nu2 * nu)
                               - fourth / (4.0L * nu2 * nu2));
}

// sum_{j >= 0} x^(j+1) / (n + j) for x = 1 - A, the tail of the entropy
// estimate: (1-A)^(1-n) (-ln A - sum_{r=1}^{n-1} (1-A)^r / r) without the
// cancellation. Summed term by term while x is well below 1; otherwise the
// first terms are summed and the rest is Euler-Maclaurin's, on
// g(t) = e^(-a (t+1)) / (n + t) with a = -ln x, whose integral is a scaled
// exponential integral.
double ScaledExponentialIntegral(double z) noexcept; // e^z E1(z)

double EntropyTail(double n, double a) noexcept
{
    const double x = std::exp(-a);
    // With a >= 0.05 each term is at most about 0.951 times the one before, so the loop ends
    // within some 800 terms (e^(-0.05 * 783) is near 1e-17).
    if (a >= 0.05) {
        double sum = 0.0;
        double power = x;
        for (double j = 0.0;; ++j) {
            const double term = power / (n + j);
            sum += term;
            if (term < 1e-17 * sum)
                break;
            power *= x;
        }
        return sum;
    }
    // Up to J the terms directly, so that g varies slowly past it.
    const double first = std::max(16.0, 200.0 - n);
    double sum = 0.0;
    for (double j = 0.0; j < first; ++j)
        sum += std::exp(-a * (j + 1.0)) / (n + j);
    const double s = n + first;
    // The exponential factor of g at J; g(J) itself is scale / s.
    const double scale = std::exp(-a * (first + 1.0));
    // g^(k)(J) = scale sum_i C(k, i) (-a)^(k-i) (-1)^i i! / s^(i+1).
    const auto derivative = [&](int k) {
        double total = 0.0;
        double binomial = 1.0;
        double factorial = 1.0;
        for (int i = 0; i <= k; ++i) {
            if (i > 0) {
                binomial = binomial * (k - i + 1) / i;
                factorial *= i;
            }
            const double sign = i % 2 == 0 ? 1.0 : -1.0;
            total += binomial * std::pow(-a, k - i) * sign * factorial / std::pow(s, i + 1);
        }
        return scale * total;
    };
    // Euler-Maclaurin from J to infinity, where g and its derivatives vanish: the integral,
    // g(J)/2, then -B_2k/(2k)! g^(2k-1)(J), giving 1/12, 1/720, 1/30240 and 1/1209600. With v = n
    // + t the integral is scale e^(a s) E1(a s).
    const double tail = scale * ScaledExponentialIntegral(a * s) + scale / s / 2.0 - derivative(1) / 12.0
                        + derivative(3) / 720.0 - derivative(5) / 30240.0 + derivative(7) / 1209600.0;
    return sum + tail;
}

double ScaledExponentialIntegral(double z) noexcept
{
    if (z >= 1.0) {
        // The continued fraction of E1, e^-z left out (Lentz).
        double b = z + 1.0;
        // The Lentz start: c begins as the reciprocal of a tiny number, so the first step cannot
        // divide by 0.
        double c = 1e300;
        double d = 1.0 / b;
        double h = d;
        for (int i = 1; i < 1000; ++i) {
            // Partial numerators -i^2, partial denominators z + 1 + 2i; the loop stops at a
            // relative change below 1e-16 or after 999 steps.
            const double an = -static_cast<double>(i) * i;
            b += 2.0;
            d = 1.0 / (an * d + b);
            c = b + an / c;
            const double delta = c * d;
            h *= delta;
            if (std::fabs(delta - 1.0) < 1e-16)
                break;
        }
        return h;
    }
    // -gamma - ln z + sum_{k >= 1} (-1)^(k+1) z^k / (k k!).
    double sum = 0.0;
    double term = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= -z / k;
        // term holds (-z)^k / k!, so sum gathers -sum (-z)^k / (k k!). For z below 1 the 39 terms
        // leave an error far below double precision.
        sum -= term / k;
    }
    return std::exp(z) * (-std::numbers::egamma - std::log(z) + sum);
}

void CheckOrder(unsigned order)
{
    if (order > MaxHillOrder)
        throw AnalysisError("the order " + std::to_string(order) + " is not 0, 1 or 2");
}

} // namespace

double ExpectedCountLogCount(std::uint64_t isolates, std::uint64_t count, std::uint64_t sampleSize) noexcept
{
    // Zero counts or samples give Y = 0, and counts or samples above n are also taken as 0.
    if (count == 0 || sampleSize == 0 || count > isolates || sampleSize > isolates)
        return 0.0;
    const double n = static_cast<double>(isolates);
    const double k = static_cast<double>(count);
    const double m = static_cast<double>(sampleSize);
    const double mean = m * k / n;
    // With count = n every drawn isolate is of this type, so Y = m; with sampleSize = n every
    // isolate is drawn, so Y = k. The mean equals Y in both cases.
    if (count == isolates || sampleSize == isolates)
        return XLogX(mean); // Y is certain
    // The size-biased hypergeometric is 1 plus one with an isolate, a success and a draw fewer,
    // hence the shifted arguments.
    if (mean >= ExpansionFrom && isolates >= 8)
        return mean * ExpectedLogOnePlus(n - 1.0, k - 1.0, m - 1.0); // E[Y ln Y] = E[Y] E[ln(1 + Z)]

    // The support of Y runs from max(0, m - (n - k)) to min(k, m). For n = 10, k = 7, m = 5 that
    // is 2 to 5.
    const std::uint64_t low = sampleSize > isolates - count ? sampleSize - (isolates - count) : 0;
    const std::uint64_t high = std::min(count, sampleSize);
    const double rest = n - k - m; // P(y+1) / P(y) = (k - y)(m - y) / ((y + 1)(rest + y + 1))
    const auto ratio = [&](double y) { return (k - y) * (m - y) / ((y + 1.0) * (rest + y + 1.0)); };
    // The hypergeometric mode floor((m+1)(k+1)/(n+2)): for n = 10, k = 7, m = 5 it is floor(48/12)
    // = 4. The clamp keeps it inside the support.
    auto mode = static_cast<std::uint64_t>(std::floor((m + 1.0) * (k + 1.0) / (n + 2.0)));
    mode = std::clamp(mode, low, high);
    const WholeXLogX xLogX;
    // Weights are relative to P(mode) = 1, so no factorial is formed; the final division by their
    // sum normalises them.
    double weights = 1.0;
    double sum = xLogX(mode);
    double w = 1.0;
    // Upward each step multiplies by P(y+1)/P(y). Away from the mode the weights only fall, so
    // once one drops below 1e-20 the rest cannot matter.
    for (std::uint64_t y = mode; y < high; ++y) {
        w *= ratio(static_cast<double>(y));
        weights += w;
        sum += w * xLogX(y + 1);
        if (w < NegligibleWeight)
            break;
    }
    w = 1.0;
    // Downward each step divides by P(y)/P(y-1); for y above low that ratio is positive.
    for (std::uint64_t y = mode; y > low; --y) {
        w /= ratio(static_cast<double>(y - 1));
        weights += w;
        sum += w * xLogX(y - 1);
        if (w < NegligibleWeight)
            break;
    }
    return sum / weights;
}

// Counts in a list of n isolates are at most n, so n + 1 slots serve every count when n is below
// 4096; larger counts use the map.
CountLogCountMemo::CountLogCountMemo(std::uint64_t isolates, std::uint64_t sampleSize)
    : isolates_(isolates),
      sampleSize_(sampleSize),
      small_(static_cast<std::size_t>(std::min(isolates + 1, Direct)), std::numeric_limits<double>::quiet_NaN())
{
}

double CountLogCountMemo::operator()(std::uint64_t count)
{
    if (count < small_.size()) {
        double& value = small_[count];
        // NaN marks an unfilled slot, so a computed 0 is still cached.
        if (std::isnan(value))
            value = ExpectedCountLogCount(isolates_, count, sampleSize_);
        return value;
    }
    // try_emplace inserts the placeholder only for a new count, and added says the value must
    // still be computed.
    const auto [at, added] = large_.try_emplace(count, 0.0);
    if (added)
        at->second = ExpectedCountLogCount(isolates_, count, sampleSize_);
    return at->second;
}

double HarmonicDifference(std::uint64_t from, std::uint64_t to) noexcept
{
    double sum = 0.0;
    std::uint64_t k = from;
    // Terms are added singly below 64 and whenever at most 64 remain. From 3 to 1000 the loop adds
    // 1/3 to 1/63 and leaves k = 64 for the series; from 100 to 150 it adds all 50 terms.
    for (; k < to && (k < 64 || to - k <= 64); ++k)
        sum += 1.0 / static_cast<double>(k);
    if (k >= to)
        return sum;
    // psi(to) - psi(k) from the asymptotic series, both at least 64.
    const auto series = [](double x) {
        const double r = 1.0 / (x * x);
        // psi(x) - ln x: -1/(2x) - 1/(12x^2) + 1/(120x^4) - 1/(252x^6) + 1/(240x^8), nested in r =
        // 1/x^2. The log1p below keeps ln(b/a) exact for b near a.
        return -0.5 / x - r * (1.0 / 12.0 - r * (1.0 / 120.0 - r * (1.0 / 252.0 - r / 240.0)));
    };
    const double a = static_cast<double>(k);
    const double b = static_cast<double>(to);
    return sum + std::log1p((b - a) / a) + series(b) - series(a);
}

double ExtrapolatedShannon(double observed, double before, double asymptotic, double extra) noexcept
{
    if (asymptotic <= before || asymptotic <= observed)
        return observed;
    // Observed 10, before 9, asymptote 14 give b = 1/5; one isolate past n yields 10 + 4 (1 - 0.8)
    // = 10.8.
    const double b = std::clamp((observed - before) / (asymptotic - before), 0.0, 1.0);
    // At b = 1 the log below is -infinity, and with extra 0 its product would be NaN; the limit is
    // the asymptote.
    if (b == 1.0)
        return asymptotic;
    // expm1(extra log1p(-b)) is (1 - b)^extra - 1, taken without cancellation for small b.
    return observed - (asymptotic - observed) * std::expm1(extra * std::log1p(-b));
}

HillProfile::HillProfile(AbundanceSummary summary) : curve_(std::move(summary))
{
    for (const FrequencyClass& c : Summary().Classes) {
        const double k = static_cast<double>(c.Count);
        const double f = static_cast<double>(c.Types);
        logXLogX_ += f * XLogX(k);
        pairs_ += f * k * (k - 1.0);
        squares_ += f * k * k;
    }
    // What every extrapolated value of order 1 needs.
    const std::uint64_t n = Summary().Isolates;
    // Extrapolated reads these for order 1 past n; order 1's asymptote always has a value. With
    // one isolate they stay 0, and Extrapolated returns the observed value instead.
    if (n > 1) {
        entropyAsymptote_ = *Asymptotic(1);
        entropyBeforeN_ = Interpolated(1, n - 1);
    }
}

double HillProfile::Observed(unsigned order) const
{
    CheckOrder(order);
    const double n = static_cast<double>(Summary().Isolates);
    if (Summary().Isolates == 0)
        return 0.0;
    if (order == 0)
        return static_cast<double>(Summary().TypesSeen);
    // exp(-sum p ln p) rewritten as exp(ln n - sum X ln X / n). Counts {2, 2} give ln 4 - ln 2 =
    // ln 2, so 2; order 2 gives 16 / 8 = 2 as well.
    if (order == 1)
        return std::exp(std::log(n) - logXLogX_ / n);
    return n * n / squares_;
}

std::optional<double> HillProfile::Asymptotic(unsigned order) const
{
    CheckOrder(order);
    const AbundanceSummary& summary = Summary();
    if (summary.Isolates == 0)
        return 0.0;
    const ExtrapolationBasis basis = ExtrapolationBasis::Of(summary);
    if (order == 0)
        return static_cast<double>(summary.TypesSeen) + UndetectedTypes(basis);
    const double n = static_cast<double>(summary.Isolates);
    if (order == 2) {
        // pairs_ is 0 exactly when every count is 1.
        if (pairs_ == 0.0)
            return std::nullopt;
        return n * (n - 1.0) / pairs_;
    }
    // H = sum_{X <= n-1} (X/n) (psi(n) - psi(X)) + (f1/n) (tail from the unseen).
    double entropy = 0.0;
    // psi(n) - psi(X) is summed as 1/X + ... + 1/(n-1); a type holding all n isolates would add 0.
    for (const FrequencyClass& c : summary.Classes)
        if (c.Count < summary.Isolates)
            entropy += static_cast<double>(c.Types) * static_cast<double>(c.Count) / n
                       * HarmonicDifference(c.Count, summary.Isolates);
    const double f1 = static_cast<double>(basis.Singletons);
    const double f2 = static_cast<double>(basis.Doubletons);
    double a = 1.0; // A of the paper
    // n = 10, f1 = 3, f2 = 1 give A = 2/29. A single singleton with f2 = 0, or no singletons at
    // all, leaves A = 1, so no tail is added.
    if (basis.Doubletons > 0)
        a = 2.0 * f2 / ((n - 1.0) * f1 + 2.0 * f2);
    else if (basis.Singletons > 0)
        a = 2.0 / ((n - 1.0) * (f1 - 1.0) + 2.0);
    if (basis.Singletons > 0 && a < 1.0)
        entropy += f1 / n * EntropyTail(n, -std::log1p(-a));
    return std::exp(entropy);
}

double HillProfile::Interpolated(unsigned order, std::uint64_t sampleSize) const
{
    const AbundanceSummary& summary = Summary();
    // Interpolated does not check the order; At checks it, and the constructor passes 1.
    if (sampleSize == summary.Isolates)
        return Observed(order);
    if (sampleSize == 0)
        return 0.0;
    const double m = static_cast<double>(sampleSize);
    if (order == 0)
        return curve_.At(sampleSize, Variance::Unconditional).Types;
    // Order 2's closed form holds below n too, so a negative extra reuses it.
    if (order == 2)
        return Extrapolated(2, m - static_cast<double>(summary.Isolates));
    long double sum = 0.0L;
    for (const FrequencyClass& c : summary.Classes)
        sum += static_cast<long double>(c.Types) * ExpectedCountLogCount(summary.Isolates, c.Count, sampleSize);
    return std::exp(std::log(m) - static_cast<double>(sum) / m);
}

double HillProfile::Extrapolated(unsigned order, double extra) const
{
    const AbundanceSummary& summary = Summary();
    const double n = static_cast<double>(summary.Isolates);
    if (order == 2) {
        const double m = n + extra;
        // At m = n this reduces to n^2 / sum X^2: counts {2, 2} give 1 / (1/4 + 3/4 · 4/12) = 2.
        return 1.0 / (1.0 / m + (m - 1.0) / m * pairs_ / (n * (n - 1.0)));
    }
    if (order == 0)
        return FractionalExtrapolatedTypes(ExtrapolationBasis::Of(summary), extra);
    const double observed = Observed(1);
    if (extra == 0.0 || summary.Isolates == 1)
        return observed;
    return ExtrapolatedShannon(observed, entropyBeforeN_, entropyAsymptote_, extra);
}

double HillProfile::ShannonAt(CountLogCountMemo& memo) const
{
    long double sum = 0.0L;
    // Same sum as Interpolated's order 1, with E[Y ln Y] read from or left in the memo, which must
    // be built for this list's n.
    for (const FrequencyClass& c : Summary().Classes)
        sum += static_cast<long double>(c.Types) * memo(c.Count);
    const auto m = static_cast<double>(memo.SampleSize());
    return std::exp(std::log(m) - static_cast<double>(sum) / m);
}

std::optional<double> HillProfile::At(unsigned order, double sampleSize) const
{
    CheckOrder(order);
    const double n = static_cast<double>(Summary().Isolates);
    // Written negated so a NaN size also gives empty.
    if (!(sampleSize >= 1.0) || Summary().Isolates == 0)
        return std::nullopt;
    if (sampleSize >= n) {
        // With one isolate order 2 is 1 / (1/m): every isolate a new type.
        const double value = order == 2 && Summary().Isolates == 1 ? sampleSize : Extrapolated(order, sampleSize - n);
        if (order == 0 || sampleSize == n)
            return value;
        // Steps down one order at a time to order 0; each inner call at this size takes this
        // branch and so has a value.
        return std::min(value, *At(order - 1, sampleSize));
    }
    return BetweenWholeSizes(sampleSize, [&](std::uint64_t m) { return Interpolated(order, m); });
}

double HillProfile::CoverageAt(double sampleSize) const
{
    const double n = static_cast<double>(Summary().Isolates);
    const ExtrapolationBasis basis = ExtrapolationBasis::Of(Summary());
    // At m = n the extrapolated formula with m* = 0 gives the observed coverage.
    if (sampleSize >= n)
        return FractionalExtrapolatedCoverage(basis, sampleSize - n);
    if (!(sampleSize > 0.0))
        return 0.0;
    return BetweenWholeSizes(sampleSize,
                             [&](std::uint64_t m) { return curve_.At(m, Variance::Unconditional).Coverage; });
}

std::optional<double> HillProfile::SizeAtCoverage(double coverage, double maxExtra) const
{
    const AbundanceSummary& summary = Summary();
    const std::uint64_t n = summary.Isolates;
    if (n == 0 || !(coverage > 0.0 && coverage < 1.0))
        return std::nullopt;
    const ExtrapolationBasis basis = ExtrapolationBasis::Of(summary);
    const double observed = ObservedCoverage(basis);
    if (coverage == observed)
        return static_cast<double>(n);
    if (coverage > observed) {
        // 1 - (f1/n) B^(m* + 1) = C; observed < 1 means f1 > 0 and 0 < B < 1.
        const double share = static_cast<double>(basis.Singletons) / static_cast<double>(n);
        // m* = (ln(1 - C) - ln(f1/n)) / ln B - 1. With f1/n = 0.5 and B = 0.5 the observed
        // coverage is 0.75; C = 0.9 gives ln 0.2 / ln 0.5 - 1 ≈ 1.32.
        const double extra = (std::log1p(-coverage) - std::log(share)) / LogUndetectedWeight(basis) - 1.0;
        // The negated test also catches a NaN solution.
        if (!(extra <= maxExtra))
            return NearCoverageLimit(coverage, FractionalExtrapolatedCoverage(basis, maxExtra))
                       ? std::optional<double>(static_cast<double>(n) + maxExtra)
                       : std::nullopt;
        // The clamp keeps rounding from placing a level just above the observed coverage below n.
        return static_cast<double>(n) + std::max(extra, 0.0);
    }
    const auto at = [&](std::uint64_t m) { return curve_.At(m, Variance::Unconditional).Coverage; };
    if (at(1) > coverage)
        return NearCoverageLimit(coverage, at(1)) ? std::optional<double>(1.0) : std::nullopt;
    // The largest whole m below n whose coverage is at most the level.
    std::uint64_t low = 1;
    std::uint64_t high = n; // its coverage is above the level
    // Bisection keeps at(low) <= coverage < at(high) until high = low + 1, using about log2 n
    // coverage evaluations.
    while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        (at(middle) <= coverage ? low : high) = middle;
    }
    const double from = at(low);
    const double to = at(high);
    // When both coverages are equal, the lower size is taken.
    const double fraction = to > from ? (coverage - from) / (to - from) : 0.0;
    return static_cast<double>(low) + fraction;
}

} // namespace moskelt::analysis
