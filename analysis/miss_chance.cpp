// C(n-k, m) / C(n, m) in logarithms, accurate for n up to 2^53.
//
// With a = n + 1, lgamma(x) = (x - 1/2) log x - x + log(2 pi)/2 + w(x) and
// l(t, y) = log(1 - t/y), the ratio's logarithm is
//   (a-k-1/2) l(k, a) - (a-m-k-1/2) l(k, a-m) + k l(m, a) + w(a-k) - w(a-k-m) - w(a) + w(a-m),
// where the large terms (x log x) have cancelled before any rounding. The
// formula is symmetric in k and m; taking k as the smaller keeps the first
// two terms, which nearly cancel, at the size of the smaller one.
#include "analysis/miss_chance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace moskelt::analysis {

namespace {

constexpr double MinusInfinity = -std::numeric_limits<double>::infinity();

// log(1 - t/y) for 0 <= t < y: log1p near 0, and near 1 the exact difference
// y - t (both whole numbers below 2^53) instead of a rounded ratio.
double LogOneMinusRatio(double t, double y) noexcept
{
    const double ratio = t / y;
    return ratio < 0.5 ? std::log1p(-ratio) : std::log((y - t) / y);
}

// w(x) = lgamma(x) - ((x - 1/2) log x - x + log(2 pi)/2) for x >= 1. From 32 on
// the series is exact to double precision; below, lgamma itself is small.
double StirlingRemainder(double x) noexcept
{
    if (x < 32.0) {
        const double halfLogTwoPi = 0.5 * std::log(2.0 * std::numbers::pi);
        return std::lgamma(x) - ((x - 0.5) * std::log(x) - x + halfLogTwoPi);
    }
    const double r = 1.0 / x;
    const double r2 = r * r;
    return r * (1.0 / 12.0 - r2 * (1.0 / 360.0 - r2 * (1.0 / 1260.0 - r2 * (1.0 / 1680.0))));
}

} // namespace

LogMissChances::LogMissChances(std::uint64_t isolates, std::uint64_t sampleSize) noexcept : n_(isolates), m_(sampleSize)
{
    if (m_ == 0 || m_ > n_)
        return;
    const double n = static_cast<double>(n_);
    const double m = static_cast<double>(m_);
    // The table needs n - j > m for every j below its end.
    prefixEnd_ = std::min<std::uint64_t>(SmallCounts + 1, n_ - m_ + 1);
    for (std::uint64_t j = 1; j < prefixEnd_; ++j)
        prefix_[j] = prefix_[j - 1] + LogOneMinusRatio(m, n - static_cast<double>(j - 1));
    const double a = n + 1.0;
    logRatioOfM_ = LogOneMinusRatio(m, a);
    remainderOfA_ = StirlingRemainder(a);
    remainderOfAMinusM_ = StirlingRemainder(a - m);
}

CountTerms CountTermsOf(std::uint64_t isolates, std::uint64_t count) noexcept
{
    if (count > isolates)
        return {};
    const double a = static_cast<double>(isolates) + 1.0;
    const double k = static_cast<double>(count);
    return CountTerms{LogOneMinusRatio(k, a), StirlingRemainder(a - k)};
}

double LogMissChances::operator()(std::uint64_t count) const noexcept
{
    if (count < prefixEnd_ || count > n_ || m_ == 0 || m_ > n_ - count)
        return (*this)(count, CountTerms{});
    return (*this)(count, CountTermsOf(n_, count));
}

double LogMissChances::operator()(std::uint64_t count, const CountTerms& terms) const noexcept
{
    if (count == 0 || m_ == 0)
        return 0.0;
    if (count > n_ || m_ > n_ - count)
        return MinusInfinity;
    if (count < prefixEnd_)
        return prefix_[count];

    const double n = static_cast<double>(n_);
    const double k = static_cast<double>(count);
    const double m = static_cast<double>(m_);
    if (m_ <= SmallCounts) {
        // By symmetry, the product of m factors (1 - k / (n - j)).
        double sum = 0.0;
        for (std::uint64_t j = 0; j < m_; ++j)
            sum += LogOneMinusRatio(k, n - static_cast<double>(j));
        return sum;
    }

    const double a = n + 1.0;
    const double remainders = terms.Remainder - StirlingRemainder(a - k - m) - remainderOfA_ + remainderOfAMinusM_;
    if (count <= m_)
        return (a - k - 0.5) * terms.LogRatio - (a - m - k - 0.5) * LogOneMinusRatio(k, a - m) + k * logRatioOfM_
               + remainders;
    return (a - m - 0.5) * logRatioOfM_ - (a - k - m - 0.5) * LogOneMinusRatio(m, a - k) + m * terms.LogRatio
           + remainders;
}

double LogMissChance(std::uint64_t isolates, std::uint64_t count, std::uint64_t sampleSize) noexcept
{
    return LogMissChances(isolates, sampleSize)(count);
}

double LogPairExcess(std::uint64_t isolates, std::uint64_t first, std::uint64_t second, std::uint64_t sampleSize,
                     double logBoth, double logFirst, double logSecond) noexcept
{
    std::uint64_t terms = first;
    std::uint64_t x = second;
    std::uint64_t y = sampleSize;
    if (second < terms)
        std::swap(terms, x);
    if (sampleSize < terms)
        std::swap(terms, y);
    if (terms > LogMissChances::SmallCounts)
        return logBoth - logFirst - logSecond;
    const double product = static_cast<double>(x) * static_cast<double>(y);
    double sum = 0.0;
    for (std::uint64_t i = 0; i < terms; ++i) {
        const double u = static_cast<double>(isolates - i);
        sum += std::log1p(-product / ((u - static_cast<double>(x)) * (u - static_cast<double>(y))));
    }
    return sum;
}

} // namespace moskelt::analysis
