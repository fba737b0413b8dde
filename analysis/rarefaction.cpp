// The expected curve, its two variances and the coverage, summed over the
// distinct counts rather than the types.
#include "analysis/rarefaction.h"

#include "analysis/extrapolation.h"
#include "analysis/miss_chance.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace moskelt::analysis {

namespace {

// Below this logarithm a chance is 0 in double precision.
constexpr double NegligibleLog = -746.0;
// Consecutive counts taken by recurrence before the chances are computed afresh.
constexpr std::size_t RecurrenceRun = 32;

// A sum that carries what each addition rounds away (Neumaier), so that
// thousands of classes add up to the last digit: E[S_1] comes out as 1.
class CompensatedSum {
public:
    void Add(double value) noexcept
    {
        const double total = sum_ + value;
        lost_ += std::fabs(sum_) >= std::fabs(value) ? (sum_ - total) + value : (value - total) + sum_;
        sum_ = total;
    }
    double Value() const noexcept { return sum_ + lost_; }

private:
    double sum_ = 0.0;
    double lost_ = 0.0;
};

struct ClassChance {
    double Types = 0.0; // f_k
    double Log = 0.0;   // log a_km
    double Miss = 0.0;  // a_km, the chance that the sample misses a type of this class
    double Find = 0.0;  // 1 - a_km, exact when a_km is near 1
};

// Heck's covariance part: 2 sum over pairs of types i < j of (a_ij - a_i a_j),
// with a_ij the chance to miss both. Pairs are taken class by class; the
// difference is formed as a_i a_j expm1(log(a_ij / (a_i a_j))), which keeps
// its digits when both chances are near 1.
double PairCovariances(const std::vector<ClassChance>& chances, const std::vector<std::uint64_t>& counts,
                       const LogMissChances& logMiss)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < chances.size(); ++i) {
        const ClassChance& first = chances[i];
        for (std::size_t j = i; j < chances.size(); ++j) {
            const ClassChance& second = chances[j];
            const double bothLog = first.Log + second.Log;
            // The chances fall with the count, so every later pair is 0 too.
            if (bothLog < NegligibleLog)
                break;
            const double pairs = i == j ? first.Types * (first.Types - 1.0) / 2.0 : first.Types * second.Types;
            if (pairs == 0.0)
                continue;
            const std::uint64_t both = counts[i] + counts[j];
            const double pairLog = logMiss(both);
            // A sample that must miss both types cannot: a_ij = 0.
            const double excess = both + logMiss.SampleSize() > logMiss.Isolates()
                                      ? pairLog
                                      : LogPairExcess(logMiss.Isolates(), counts[i], counts[j], logMiss.SampleSize(),
                                                      pairLog, first.Log, second.Log);
            sum += pairs * std::exp(bothLog) * std::expm1(excess);
        }
    }
    return 2.0 * sum;
}

} // namespace

Rarefaction::Rarefaction(AbundanceSummary summary) : summary_(std::move(summary))
{
    typesFrom_.assign(summary_.Classes.size() + 1, 0.0);
    for (std::size_t i = summary_.Classes.size(); i-- > 0;)
        typesFrom_[i] = typesFrom_[i + 1] + static_cast<double>(summary_.Classes[i].Types);
    for (const FrequencyClass& c : summary_.Classes)
        terms_.push_back(CountTermsOf(summary_.Isolates, c.Count));
    estimatedTypes_ = static_cast<double>(summary_.TypesSeen) + UndetectedTypes(ExtrapolationBasis::Of(summary_));
}

RarefactionPoint Rarefaction::At(std::uint64_t sampleSize, Variance variance) const
{
    const std::uint64_t n = summary_.Isolates;
    if (sampleSize > n)
        throw AnalysisError("the sample size " + std::to_string(sampleSize) + " is past the list's " +
                            std::to_string(n) + " isolates");
    const LogMissChances logMiss(n, sampleSize);

    // Classes by ascending count, so the chance to miss one only falls; from
    // the first class it cannot miss on, every type is found.
    std::vector<ClassChance> chances;
    std::vector<std::uint64_t> counts;
    CompensatedSum found;       // sum f_k (1 - a_km)
    double foundSquares = 0.0;  // sum f_k (1 - a_km)^2
    double coveredMisses = 0.0; // sum f_k k a_km
    double heckSelf = 0.0;      // sum f_k a_km (1 - a_km)
    std::size_t i = 0;
    const double m = static_cast<double>(sampleSize);
    ClassChance chance;
    std::size_t run = 0;
    for (; i < summary_.Classes.size(); ++i) {
        const FrequencyClass& c = summary_.Classes[i];
        if (c.Count > n - sampleSize)
            break; // every sample of m holds a type this large
        // A count one above the last: a_(k+1)m = a_km (1 - m / (n - k)), and
        // 1 - a grows by a_km m / (n - k), which saves the logarithm and the
        // exponential; only Heck's pairs need the logarithm itself. Every
        // RecurrenceRun steps the chances are taken afresh, so that the
        // rounding of the steps cannot add up.
        if (i > 0 && c.Count == summary_.Classes[i - 1].Count + 1 && ++run < RecurrenceRun) {
            const double rest = static_cast<double>(n - c.Count + 1);
            const double step = chance.Miss * m / rest;
            chance.Miss *= (rest - m) / rest;
            chance.Find += step;
            if (chance.Miss == 0.0)
                break;
            if (variance == Variance::Conditional)
                chance.Log = logMiss(c.Count, terms_[i]);
        } else {
            run = 0;
            const double logChance = logMiss(c.Count, terms_[i]);
            if (logChance < NegligibleLog)
                break;
            chance.Log = logChance;
            // One exponential: the smaller of the two chances from it, the
            // other by subtraction, which then loses nothing.
            if (logChance > -std::numbers::ln2) {
                chance.Find = -std::expm1(logChance);
                chance.Miss = 1.0 - chance.Find;
            } else {
                chance.Miss = std::exp(logChance);
                chance.Find = 1.0 - chance.Miss;
            }
        }
        chance.Types = static_cast<double>(c.Types);
        found.Add(chance.Types * chance.Find);
        foundSquares += chance.Types * chance.Find * chance.Find;
        coveredMisses += chance.Types * static_cast<double>(c.Count) * chance.Miss;
        heckSelf += chance.Types * chance.Miss * chance.Find;
        if (variance == Variance::Conditional) {
            chances.push_back(chance);
            counts.push_back(c.Count);
        }
    }
    found.Add(typesFrom_[i]);
    foundSquares += typesFrom_[i];

    RarefactionPoint point;
    point.Types = found.Value();
    if (variance == Variance::Unconditional)
        point.Variance =
            estimatedTypes_ > 0.0 ? foundSquares - point.Types * point.Types / estimatedTypes_ : 0.0;
    else
        point.Variance = heckSelf + PairCovariances(chances, counts, logMiss);
    point.Variance = std::max(point.Variance, 0.0);
    // C(n-k, m) / C(n-1, m) = a_km n / (n - m), so the coverage needs no more chances.
    const ExtrapolationBasis basis = ExtrapolationBasis::Of(summary_);
    if (sampleSize < n) {
        point.Missing = coveredMisses / static_cast<double>(n - sampleSize);
        point.Coverage = 1.0 - point.Missing;
    } else {
        point.Missing = n == 0 ? 0.0 : static_cast<double>(basis.Singletons) / static_cast<double>(n) * UndetectedWeight(basis);
        point.Coverage = ObservedCoverage(basis);
    }
    return point;
}

} // namespace moskelt::analysis
