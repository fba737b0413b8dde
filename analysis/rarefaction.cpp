// The expected curve, its two variances and the coverage, summed over the
// distinct counts rather than the types.
#include "analysis/rarefaction.h"

#include "analysis/extrapolation.h"
#include "analysis/miss_chance.h"
#include "analysis/stop_request.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <memory>
#include <utility>

namespace moskelt::analysis {

namespace {

// Below this logarithm a chance is 0 in double precision.
constexpr double NegligibleLog = -746.0;
// Consecutive counts taken by recurrence before the chances are computed afresh.
constexpr std::size_t RecurrenceRun = 32;
// Heck's variance steps its chances count by count across gaps up to this
// long; a longer gap takes the logarithm of the ratio (a few units in the last
// place of the gap in error) in one go.
constexpr std::uint64_t ChanceStepLimit = 256;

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
    double Miss = 0.0; // a_km, the chance that the sample misses a type of this class
    double Find = 0.0; // 1 - a_km, exact when a_km is near 1
};

// Takes a_km and 1 - a_km along ascending counts: by recurrence from the last
// count when this one is one above it, a_(k+1)m = a_km (1 - m / (n - k)), and 1
// - a grows by a_km m / (n - k), which saves the logarithm and the exponential;
// otherwise, and every RecurrenceRun steps so that the rounding of the steps
// cannot add up, afresh from the logarithm. False once the chance is 0 in
// double precision, and from then on for every larger count.
class ChanceWalk {
public:
    explicit ChanceWalk(const LogMissChances& logMiss) : logMiss_(logMiss) {}

    bool Next(std::uint64_t count, const CountTerms& terms)
    {
        const std::uint64_t n = logMiss_.Isolates();
        const std::uint64_t m = logMiss_.SampleSize();
        if (count > n - m)
            return false; // every sample of m holds a type this large
        if (started_ && count == last_ + 1 && ++run_ < RecurrenceRun) {
            const double rest = static_cast<double>(n - count + 1);
            const double step = chance_.Miss * static_cast<double>(m) / rest;
            chance_.Miss *= (rest - static_cast<double>(m)) / rest;
            chance_.Find += step;
            if (chance_.Miss == 0.0)
                return false;
        } else {
            run_ = 0;
            const double logChance = logMiss_(count, terms);
            if (logChance < NegligibleLog)
                return false;
            // One exponential: the smaller of the two chances from it, the
            // other by subtraction, which then loses nothing.
            if (logChance > -std::numbers::ln2) {
                chance_.Find = -std::expm1(logChance);
                chance_.Miss = 1.0 - chance_.Find;
            } else {
                chance_.Miss = std::exp(logChance);
                chance_.Find = 1.0 - chance_.Miss;
            }
        }
        started_ = true;
        last_ = count;
        return true;
    }

    const ClassChance& Chance() const noexcept { return chance_; }

private:
    const LogMissChances& logMiss_;
    ClassChance chance_;
    std::uint64_t last_ = 0;
    std::size_t run_ = 0;
    bool started_ = false;
};

} // namespace

// Pairs of types by the sum of their counts, ascending: a sample misses both
// types of a pair with the chance it misses one type of their summed count.
struct Rarefaction::PairSums {
    struct Sum {
        std::uint64_t Count = 0;
        double Pairs = 0.0; // pairs of types whose counts add up to Count
    };
    std::vector<Sum> Sums;
};

namespace {

// Pairs of types of classes i <= j (of one class, i = j, its pairs among itself).
double PairsOf(const FrequencyClass& first, const FrequencyClass& second, bool same)
{
    const double types = static_cast<double>(first.Types);
    return same ? types * (types - 1.0) / 2.0 : types * static_cast<double>(second.Types);
}

// a(k) and 1 - a(k) along ascending k, the second grown by its own recurrence
// so that it keeps its digits where a is near 1; a is 0 past n - m and once
// below 1e-40, which no sum of pairs can lift to a digit. The chances come from
// a(0) = 1 by the exact recurrence a(k+1) = a(k) (n - k - m) / (n - k), whose
// rounding stays near long double's, and only across gaps of more than
// ChanceStepLimit counts from the logarithm of their ratio.
struct SumChanceWalk {
    std::uint64_t n;
    std::uint64_t m;
    std::uint64_t at = 0;
    long double miss = 1.0L;
    long double find = 0.0L;

    void To(std::uint64_t k)
    {
        if (k > n - m || miss < 1e-40L) {
            miss = 0.0L;
            find = 1.0L;
            return;
        }
        if (k - at > ChanceStepLimit) {
            const long double logRatio = LogMissChance(n - at, k - at, m);
            find -= miss * std::expm1(logRatio);
            miss *= std::exp(logRatio);
            at = k;
        }
        const long double sample = static_cast<long double>(m);
        for (; at < k; ++at) {
            const long double rest = static_cast<long double>(n - at);
            find += miss * sample / rest;
            miss *= (rest - sample) / rest;
        }
    }
};

} // namespace

// The sums are found once per list, within pairSumBytes_: in an array indexed
// by the sum when the counts span a short range (no sorting), else sorted from
// one entry per pair of distinct counts when those are few. Null when neither
// fits; each point then takes the pairs one by one.
const Rarefaction::PairSums* Rarefaction::PairsBySum() const
{
    if (pairSums_ || pairSumsTooLarge_)
        return pairSums_.get();
    const std::vector<FrequencyClass>& classes = summary_.Classes;
    auto sums = std::make_shared<PairSums>();
    const std::size_t distinct = classes.size();
    StopPoll poll;
    using Sum = PairSums::Sum;
    // The array of doubles and, at worst, one Sum for each of its entries.
    const std::uint64_t spread = distinct == 0 ? 0 : classes.back().Count - classes.front().Count;
    const std::uint64_t denseLimit = pairSumBytes_ / (sizeof(double) + sizeof(Sum)) / 2;
    const double pairLimit = static_cast<double>(pairSumBytes_ / sizeof(Sum));
    if (distinct > 0 && spread < denseLimit) {
        const std::uint64_t lowest = 2 * classes.front().Count;
        std::vector<double> bySum(2 * spread + 1, 0.0);
        for (std::size_t i = 0; i < distinct; ++i)
            for (std::size_t j = i; j < distinct; ++j) {
                poll.Step();
                bySum[classes[i].Count + classes[j].Count - lowest] += PairsOf(classes[i], classes[j], i == j);
            }
        std::size_t used = 0;
        for (const double pairs : bySum)
            used += pairs != 0.0;
        sums->Sums.reserve(used);
        for (std::size_t s = 0; s < bySum.size(); ++s)
            if (bySum[s] != 0.0)
                sums->Sums.push_back({lowest + s, bySum[s]});
    } else if (static_cast<double>(distinct) * static_cast<double>(distinct + 1) / 2.0 <= pairLimit) {
        std::vector<Sum>& all = sums->Sums;
        all.reserve(distinct * (distinct + 1) / 2);
        for (std::size_t i = 0; i < distinct; ++i)
            for (std::size_t j = i; j < distinct; ++j) {
                poll.Step();
                all.push_back({classes[i].Count + classes[j].Count, PairsOf(classes[i], classes[j], i == j)});
            }
        ThrowIfStopRequested();
        std::sort(all.begin(), all.end(), [](const Sum& a, const Sum& b) { return a.Count < b.Count; });
        ThrowIfStopRequested();
        // Merged in place: equal sums are neighbours now.
        std::size_t kept = 0;
        for (std::size_t s = 0; s < all.size(); ++s) {
            if (kept > 0 && all[kept - 1].Count == all[s].Count)
                all[kept - 1].Pairs += all[s].Pairs;
            else
                all[kept++] = all[s];
        }
        all.resize(kept);
    } else {
        pairSumsTooLarge_ = true;
        return nullptr;
    }
    pairSums_ = std::move(sums);
    return pairSums_.get();
}

// sum_s P(s) a(s), or with byMisses false sum_s P(s) (1 - a(s)), in P(s) the
// pairs of types of sum s: from the kept sums in one walk along them, or
// without them, pair of classes by pair of classes, one walk along each
// class's row of sums (ascending, as the classes are).
long double Rarefaction::PairChances(std::uint64_t sampleSize, bool byMisses) const
{
    const std::uint64_t n = summary_.Isolates;
    long double sum = 0.0L;
    if (const PairSums* pairs = PairsBySum()) {
        SumChanceWalk walk{n, sampleSize};
        for (const PairSums::Sum& s : pairs->Sums) {
            walk.To(s.Count);
            sum += static_cast<long double>(s.Pairs) * (byMisses ? walk.miss : walk.find);
        }
        return sum;
    }
    const std::vector<FrequencyClass>& classes = summary_.Classes;
    StopPoll poll;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        SumChanceWalk walk{n, sampleSize};
        for (std::size_t j = i; j < classes.size(); ++j) {
            poll.Step();
            walk.To(classes[i].Count + classes[j].Count);
            if (byMisses && walk.miss == 0.0L)
                break; // and so for every larger sum
            sum +=
                static_cast<long double>(PairsOf(classes[i], classes[j], i == j)) * (byMisses ? walk.miss : walk.find);
        }
    }
    return sum;
}

// Heck's variance, sum_i a_i (1 - a_i) + 2 sum over pairs i < j of (a_ij - a_i a_j),
// with a_ij = a(k_i + k_j), is A - A^2 + 2 sum_s P(s) a(s) in A = sum_i a_i and
// P(s) the pairs of types of sum s, or equally (2S - 1) E - E^2 - 2 sum_s P(s)
// (1 - a(s)) in E = S - A, the expected types. The terms cancel down to the
// variance, so they are taken in long double and the form whose terms are the
// smaller (about A^2 against S E) is used.
double Rarefaction::ConditionalVariance(std::uint64_t sampleSize) const
{
    long double missed = 0.0L; // A
    SumChanceWalk classes{summary_.Isolates, sampleSize};
    long double found = 0.0L; // E
    for (const FrequencyClass& c : summary_.Classes) {
        classes.To(c.Count);
        missed += static_cast<long double>(c.Types) * classes.miss;
        found += static_cast<long double>(c.Types) * classes.find;
    }
    const auto types = static_cast<long double>(summary_.TypesSeen);
    const bool byMisses = missed * missed <= types * found;
    const long double sum = PairChances(sampleSize, byMisses);
    if (byMisses)
        return static_cast<double>(missed - missed * missed + 2.0L * sum);
    return static_cast<double>((2.0L * types - 1.0L) * found - found * found - 2.0L * sum);
}

Rarefaction::Rarefaction(AbundanceSummary summary, std::size_t pairSumBytes)
    : pairSumBytes_(pairSumBytes), summary_(std::move(summary))
{
    typesFrom_.assign(summary_.Classes.size() + 1, 0.0);
    for (std::size_t i = summary_.Classes.size(); i-- > 0;)
        typesFrom_[i] = typesFrom_[i + 1] + static_cast<double>(summary_.Classes[i].Types);
    // Counts that add up to the isolates are one type per isolate; incidence
    // counts, one per type and unit, need not.
    std::uint64_t counted = 0;
    for (const FrequencyClass& c : summary_.Classes) {
        terms_.push_back(CountTermsOf(summary_.Isolates, c.Count));
        std::uint64_t isolates = 0;
        if (__builtin_mul_overflow(c.Count, c.Types, &isolates) || __builtin_add_overflow(counted, isolates, &counted))
            counted = UINT64_MAX; // more than any isolates can be
    }
    oneTypePerIsolate_ = counted == summary_.Isolates;
    estimatedTypes_ = static_cast<double>(summary_.TypesSeen) + UndetectedTypes(ExtrapolationBasis::Of(summary_));
}

RarefactionPoint Rarefaction::At(std::uint64_t sampleSize, Variance variance) const
{
    const std::uint64_t n = summary_.Isolates;
    if (sampleSize > n)
        throw AnalysisError("the sample size " + std::to_string(sampleSize) + " is past the list's " + std::to_string(n)
                            + " isolates");
    const LogMissChances logMiss(n, sampleSize);

    // Classes by ascending count, so the chance to miss one only falls; from
    // the first class it cannot miss on, every type is found.
    CompensatedSum found;       // sum f_k (1 - a_km)
    double foundSquares = 0.0;  // sum f_k (1 - a_km)^2
    double coveredMisses = 0.0; // sum f_k k a_km
    std::size_t i = 0;
    ChanceWalk walk(logMiss);
    StopPoll poll;
    for (; i < summary_.Classes.size(); ++i) {
        poll.Step();
        const FrequencyClass& c = summary_.Classes[i];
        if (!walk.Next(c.Count, terms_[i]))
            break;
        const ClassChance& chance = walk.Chance();
        const double types = static_cast<double>(c.Types);
        found.Add(types * chance.Find);
        foundSquares += types * chance.Find * chance.Find;
        coveredMisses += types * static_cast<double>(c.Count) * chance.Miss;
    }
    found.Add(typesFrom_[i]);
    foundSquares += typesFrom_[i];

    // What m isolates of this sample can show: at least 1 type (and all but
    // the n - m types the rest could hold alone), at most m and the types
    // seen. The sums round past these bounds by a few units in the last place
    // (E[S_1] to 0.99999999999999989); held within them, the curve is exact
    // where it is certain.
    // Units of incidence data hold any number of types: only [0, seen] holds there.
    const std::uint64_t seen = summary_.TypesSeen;
    const std::uint64_t left = n - sampleSize;
    const double fewest = sampleSize == 0 || !oneTypePerIsolate_
                              ? 0.0
                              : static_cast<double>(std::max<std::uint64_t>(1, seen > left ? seen - left : 0));
    const double most = static_cast<double>(oneTypePerIsolate_ ? std::min(sampleSize, seen) : seen);
    RarefactionPoint point;
    point.Types = std::clamp(found.Value(), fewest, most);
    if (variance == Variance::Unconditional) {
        point.Variance = estimatedTypes_ > 0.0 ? foundSquares - point.Types * point.Types / estimatedTypes_ : 0.0;
    } else {
        // A count held within [fewest, most] varies at most by (mean - fewest)
        // (most - mean) (Bhatia and Davis 2000): 0 where the count is certain.
        point.Variance = std::min(ConditionalVariance(sampleSize), (point.Types - fewest) * (most - point.Types));
    }
    point.Variance = std::max(point.Variance, 0.0);
    // C(n-k, m) / C(n-1, m) = a_km n / (n - m), so the coverage needs no more chances.
    const ExtrapolationBasis basis = ExtrapolationBasis::Of(summary_);
    if (sampleSize < n) {
        point.Missing = coveredMisses / static_cast<double>(n - sampleSize);
        // Rounding may carry the sum a few ulps past 1. Missing is left as it
        // is: the incidence coverage scales it, and there it may pass 1.
        point.Coverage = std::clamp(1.0 - point.Missing, 0.0, 1.0);
    } else {
        point.Missing =
            n == 0 ? 0.0 : static_cast<double>(basis.Singletons) / static_cast<double>(n) * UndetectedWeight(basis);
        point.Coverage = ObservedCoverage(basis);
    }
    return point;
}

} // namespace moskelt::analysis
