// Diversity profiles: the observed one against vegan's renyi(hill = TRUE)
// (peers/renyi_profile.R writes the reference), the asymptotic one against
// Chao and Jost's (2015) estimator summed term by term as the paper writes
// it, both equal to the Hill numbers of order 0, 1 and 2 and continuous
// through them, the bootstrap bands against a plain simulation, and the
// refused orders.
#include "analysis/diversity_profile.h"
#include "analysis/list_reading.h"
#include "analysis/profile_rows.h"

#include "tests/analysis/plain_bootstrap.h"
#include "tests/shared/fixture_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::analysis {
namespace {

std::vector<std::uint64_t> FixtureList(const std::string& name)
{
    const std::vector<std::string> text = test::FileLines(std::string(MOSKELT_VEGAN_FIXTURE) + "/lists/" + name);
    const std::vector<std::string_view> lines(text.begin(), text.end());
    return ReadAbundanceList(lines);
}

// The estimate of sum p^q as Chao and Jost (2015) write it, for small n in
// long double; n is the sum of the counts, or T for incidence data:
//   sum_{k=0}^{n-1} C(q-1, k) (-1)^k Delta_k + (f1/n) (1 - A)^(1-n) (A^(q-1) - sum_{r=0}^{n-1} C(q-1, r) (A - 1)^r),
//   Delta_k = sum_i (X_i/n) C(n - X_i, k) / C(n - 1, k).
long double PaperPowerSum(const std::vector<std::uint64_t>& counts, long double q, std::uint64_t units = 0)
{
    long double n = 0.0L;
    long double f1 = 0.0L;
    long double f2 = 0.0L;
    for (const std::uint64_t x : counts) {
        n += static_cast<long double>(x);
        f1 += x == 1 ? 1.0L : 0.0L;
        f2 += x == 2 ? 1.0L : 0.0L;
    }
    if (units > 0)
        n = static_cast<long double>(units);
    const auto whole = static_cast<std::uint64_t>(n);
    long double sum = 0.0L;
    long double coefficient = 1.0L; // C(q-1, k) (-1)^k
    for (std::uint64_t k = 0; k < whole; ++k) {
        long double delta = 0.0L;
        for (const std::uint64_t x : counts) {
            if (x == 0 || x + k > whole)
                continue;
            long double ratio = 1.0L; // C(n - x, k) / C(n - 1, k)
            for (std::uint64_t j = 0; j < k; ++j)
                ratio *= (n - static_cast<long double>(x + j)) / (n - 1.0L - static_cast<long double>(j));
            delta += static_cast<long double>(x) / n * ratio;
        }
        sum += coefficient * delta;
        coefficient *= (static_cast<long double>(k) + 1.0L - q) / (static_cast<long double>(k) + 1.0L);
    }
    const long double a = f2 > 0.0L ? 2.0L * f2 / ((n - 1.0L) * f1 + 2.0L * f2)
                                    : (f1 > 0.0L ? 2.0L / ((n - 1.0L) * (f1 - 1.0L) + 2.0L) : 1.0L);
    if (f1 == 0.0L || a == 1.0L)
        return sum;
    long double partial = 0.0L;
    coefficient = 1.0L;
    for (std::uint64_t r = 0; r < whole; ++r) {
        partial += coefficient * std::pow(1.0L - a, static_cast<long double>(r));
        coefficient *= (static_cast<long double>(r) + 1.0L - q) / (static_cast<long double>(r) + 1.0L);
    }
    return sum + f1 / n * std::pow(1.0L - a, 1.0L - n) * (std::pow(a, q - 1.0L) - partial);
}

struct SmallList {
    const char* Name;
    std::vector<std::uint64_t> Counts;
};

const SmallList SmallLists[] = {
    {"singletons and doubletons", {1, 1, 1, 2, 2, 3, 5}},
    {"few doubletons", {1, 1, 1, 1, 1, 1, 2, 3, 4, 6, 10}},
    {"no doubletons", {1, 1, 1, 3, 7}},
    {"no singletons", {2, 2, 3, 9}},
};

TEST(DiversityProfile, AsymptoticIsThePapersEstimator)
{
    for (const SmallList& list : SmallLists) {
        const DiversityProfile profile(Summarize(list.Counts));
        // At 0 and 2 the paper's sums give chao1 and n (n - 1) / sum X (X - 1), as the profile does.
        for (const double q : {0.0, 0.25, 0.5, 0.75, 1.5, 2.0, 2.5, 3.0, 4.0}) {
            const double paper = std::pow(static_cast<double>(PaperPowerSum(list.Counts, q)), 1.0 / (1.0 - q));
            ASSERT_TRUE(profile.Asymptotic(q)) << list.Name << " q " << q;
            EXPECT_NEAR(*profile.Asymptotic(q), paper, 1e-11 * paper) << list.Name << " q " << q;
        }
    }
}

TEST(DiversityProfile, IncidenceAsymptoticIsThePapersEstimatorOfTheChances)
{
    // T = 10; (U/T)^(q/(q-1)) times the estimate of the list Y_i with T for n.
    const IncidenceData data{10, {1, 1, 1, 1, 2, 2, 3, 5, 10, 0}};
    const std::vector<std::uint64_t> asList = {1, 1, 1, 1, 2, 2, 3, 5, 10};
    const IncidenceDiversityProfile profile(SummarizeIncidence(data));
    for (const double q : {0.5, 1.5, 2.5, 3.0}) {
        const double paper =
            std::pow(2.6, q / (q - 1.0)) * std::pow(static_cast<double>(PaperPowerSum(asList, q, 10)), 1.0 / (1.0 - q));
        EXPECT_NEAR(*profile.Asymptotic(q), paper, 1e-11 * paper) << "q " << q;
    }
}

TEST(DiversityProfile, ObservedIsVegansRenyi)
{
    const auto rows = test::CsvRows(std::string(MOSKELT_PEER_FIXTURE) + "/renyi_profile.csv");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        const std::vector<std::uint64_t> counts = FixtureList(row.at("list"));
        const double q = std::stod(row.at("q"));
        const double vegan = test::FixtureNumber(row.at("hill"));
        EXPECT_NEAR(DiversityProfile(Summarize(counts)).Observed(q), vegan, 1e-12 * vegan)
            << row.at("list") << " q " << q;
        // The relative incidences of a list of frequencies are its relative counts.
        IncidenceData asIncidence{1, counts};
        for (const std::uint64_t y : counts)
            asIncidence.Units = std::max(asIncidence.Units, y);
        EXPECT_NEAR(IncidenceDiversityProfile(SummarizeIncidence(asIncidence)).Observed(q), vegan, 1e-12 * vegan)
            << row.at("list") << " q " << q << " as incidence";
    }
}

// Lists where A is far below 1/n, near it and above it: the tail integral's
// three regimes.
std::vector<std::uint64_t> LargeList(std::uint64_t singletons, std::uint64_t doubletons)
{
    std::vector<std::uint64_t> counts(singletons, 1);
    counts.insert(counts.end(), doubletons, 2);
    for (std::uint64_t i = 0; i < 2000; ++i)
        counts.push_back(3 + (i * i) % 97);
    return counts;
}

TEST(DiversityProfile, PassesThroughTheHillNumbersContinuously)
{
    const std::vector<std::vector<std::uint64_t>> lists = {
        {1, 1, 1, 2, 2, 3, 5}, LargeList(500, 1), LargeList(40, 30), LargeList(3, 400), {1, 1, 1, 3, 7}};
    for (const std::vector<std::uint64_t>& counts : lists) {
        const AbundanceSummary summary = Summarize(counts);
        const HillProfile hill(summary);
        const DiversityProfile profile(summary);
        for (const unsigned order : {0u, 1u, 2u}) {
            const double q = order;
            EXPECT_EQ(profile.Observed(q), hill.Observed(order));
            EXPECT_EQ(profile.Asymptotic(q), hill.Asymptotic(order));
            for (const double near : {q - 1e-7, q + 1e-7}) {
                if (near < 0.0)
                    continue;
                EXPECT_NEAR(profile.Observed(near), hill.Observed(order), 1e-5 * hill.Observed(order))
                    << "n " << summary.Isolates << " q " << near;
                EXPECT_NEAR(*profile.Asymptotic(near), *hill.Asymptotic(order), 1e-5 * *hill.Asymptotic(order))
                    << "n " << summary.Isolates << " q " << near;
            }
        }
    }
    const IncidenceSummary incidence = SummarizeIncidence({12, {1, 1, 1, 1, 1, 2, 2, 3, 5, 8, 12}});
    const IncidenceHillProfile hill(incidence);
    const IncidenceDiversityProfile profile(incidence);
    for (const unsigned order : {0u, 1u, 2u}) {
        const double q = order;
        EXPECT_EQ(profile.Observed(q), hill.Observed(order));
        EXPECT_EQ(profile.Asymptotic(q), hill.Asymptotic(order));
        EXPECT_NEAR(*profile.Asymptotic(q + 1e-7), *hill.Asymptotic(order), 1e-5 * *hill.Asymptotic(order)) << q;
    }
}

TEST(DiversityProfile, RowsEqualTheHillValuesAtZeroOneAndTwo)
{
    const std::vector<std::uint64_t> counts = LargeList(40, 30);
    const HillProfile hill(Summarize(counts));
    const std::vector<ProfileRow> rows = DiversityProfileRows(counts, {}, 2.0);
    ASSERT_EQ(rows.size(), 26u);
    for (const ProfileRow& row : rows) {
        if (row.Order != 0.0 && row.Order != 1.0 && row.Order != 2.0)
            continue;
        const auto order = static_cast<unsigned>(row.Order);
        if (row.Method == ProfileMethod::Observed)
            EXPECT_EQ(row.Diversity, hill.Observed(order)) << row.Order;
        else
            EXPECT_EQ(row.Diversity, hill.Asymptotic(order)) << row.Order;
    }
}

// Each row's band, Diversity -+ z Se held at 0, and its Se against the SD of
// the same value over the plain simulation's samples (profile made from a
// sample by `profileOf`), observed rows first as the rows come.
template <class Samples, class ProfileOf>
void ExpectBandsOfThePlainSpread(const std::vector<ProfileRow>& rows, const std::vector<double>& orders,
                                 const Samples& samples, ProfileOf profileOf, double z)
{
    std::vector<std::vector<double>> plain(2 * orders.size());
    for (const auto& sample : samples) {
        const auto profile = profileOf(sample);
        for (std::size_t i = 0; i < orders.size(); ++i) {
            plain[i].push_back(profile.Observed(orders[i]));
            if (const std::optional<double> estimate = profile.Asymptotic(orders[i]))
                plain[orders.size() + i].push_back(*estimate);
        }
    }
    ASSERT_EQ(rows.size(), plain.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ProfileRow& row = rows[i];
        ASSERT_TRUE(row.Se) << i;
        EXPECT_NEAR(*row.Se / test::SampleSd(plain[i]), 1.0, test::SpreadTolerance)
            << ProfileMethodName(row.Method) << " q " << row.Order;
        EXPECT_DOUBLE_EQ(*row.Upper, *row.Diversity + z * *row.Se);
        EXPECT_DOUBLE_EQ(*row.Lower, std::max(*row.Diversity - z * *row.Se, 0.0));
    }
}

TEST(DiversityProfile, BandsAreTheSpreadOverSamplesOfTheAssemblage)
{
    const std::vector<std::uint64_t> counts = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 5, 8, 12, 20};
    const std::vector<double> orders = {0.5, 1.5, 3.0};
    ExpectBandsOfThePlainSpread(
        DiversityProfileRows(counts, {orders, test::SpreadSamples, 2}, 1.5), orders,
        test::PlainAbundanceSamples(Summarize(counts), test::SpreadSamples, 9),
        [](const std::vector<std::uint64_t>& sample) { return DiversityProfile(Summarize(sample)); }, 1.5);
}

TEST(DiversityProfile, IncidenceBandsAreTheSpreadOverSamplesOfTheAssemblage)
{
    const IncidenceData data{8, {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 5, 7, 8, 0}};
    const std::vector<double> orders = {0.5, 2.5};
    ExpectBandsOfThePlainSpread(
        IncidenceDiversityProfileRows(data, {orders, test::SpreadSamples, 6}, 1.0), orders,
        test::PlainIncidenceSamples(SummarizeIncidence(data), test::SpreadSamples, 4),
        [](const IncidenceData& sample) { return IncidenceDiversityProfile(SummarizeIncidence(sample)); }, 1.0);
}

TEST(DiversityProfile, EdgeCases)
{
    // Too few isolates for the order, and no bands without two samples.
    EXPECT_FALSE(DiversityProfile(Summarize(std::vector<std::uint64_t>{1, 1})).Asymptotic(3.5));
    for (const ProfileRow& row :
         DiversityProfileRows(std::vector<std::uint64_t>{1, 1, 2, 5}, {{0.5, 2.5}, 1, 0}, 1.0)) {
        EXPECT_TRUE(row.Diversity);
        EXPECT_FALSE(row.Se || row.Lower || row.Upper);
    }
    // Nothing seen: no diversity at any order, and nothing to draw from.
    for (const ProfileRow& row : IncidenceDiversityProfileRows({4, {0, 0}}, {{0.5, 1.0}, 50, 0}, 1.0)) {
        EXPECT_EQ(row.Diversity, 0.0);
        EXPECT_FALSE(row.Se);
    }
    EXPECT_EQ(DiversityProfile(Summarize(std::vector<std::uint64_t>{})).Asymptotic(1.5), 0.0);
}

TEST(DiversityProfile, RefusesOrdersBelowZeroOrNotANumber)
{
    const std::vector<std::uint64_t> counts = {1, 2, 3};
    for (const double q : {-0.25, std::nan(""), HUGE_VAL}) {
        try {
            DiversityProfileRows(counts, {{0.0, q}, 0, 0}, 1.0);
            ADD_FAILURE() << q << " was taken";
        } catch (const AnalysisError& e) {
            EXPECT_NE(std::string(e.what()).find("is not a number of 0 or more"), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace moskelt::analysis
