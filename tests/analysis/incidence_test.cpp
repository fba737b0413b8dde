// Incidence data: the counts from the units, the sample-based curve, its
// coverage and extrapolation, the estimators worked by hand from the
// formulas, the bootstrap against a plain simulation of its model, the
// units simulated in random order, and the frequency list's reading.
#include "analysis/incidence.h"
#include "analysis/incidence_bootstrap.h"
#include "analysis/incidence_curve.h"
#include "analysis/incidence_estimators.h"
#include "analysis/incidence_reading.h"
#include "analysis/incidence_simulation.h"

#include "analysis/extrapolation.h"
#include "analysis/random_variates.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace moskelt::analysis {
namespace {

// T = 5 units; Y = 1, 1, 1, 2, 2, 3, 5 and a type found nowhere: S_obs = 7,
// U = 15, Q1 = 3, Q2 = 2, Q3 = 1, Q5 = 1, A = 4/5.
const IncidenceData Worked{5, {1, 1, 1, 2, 0, 2, 3, 5}};

// Units that give Worked: type i in the first Y_i units, shuffled by hand.
const std::vector<std::vector<std::uint32_t>> WorkedUnitLists = {{0, 3, 6, 7}, {1, 5, 7}, {2, 3, 6, 7}, {5, 6, 7}, {7}};

std::vector<UnitTypes> Spans(const std::vector<std::vector<std::uint32_t>>& lists)
{
    return {lists.begin(), lists.end()};
}

std::string Refusal(const std::function<void()>& run)
{
    try {
        run();
    } catch (const AnalysisError& error) {
        return error.what();
    }
    return "<accepted>";
}

TEST(Incidence, CountsEachTypesUnitsAndSummarizes)
{
    const std::vector<UnitTypes> units = Spans(WorkedUnitLists);
    const IncidenceData data = CountIncidence(units, 8);
    EXPECT_EQ(data.Units, 5u);
    EXPECT_EQ(data.Frequencies, Worked.Frequencies);
    const IncidenceSummary summary = SummarizeIncidence(data);
    EXPECT_EQ(summary.Incidences, 15u);
    EXPECT_EQ(summary.TypesSeen, 7u);
    EXPECT_EQ(summary.Classes, (std::vector<FrequencyClass>{{1, 3}, {2, 2}, {3, 1}, {5, 1}}));
    EXPECT_EQ(summary.TypesInUnits(4), 0u);

    EXPECT_EQ(Refusal([&] { CountIncidence(units, 7); }), "a unit names type 7 of only 7");
    EXPECT_EQ(Refusal([] { SummarizeIncidence(IncidenceData{0, {}}); }), "there are no sampling units");
    EXPECT_EQ(Refusal([] { SummarizeIncidence(IncidenceData{3, {1, 4}}); }), "a type is found in 4 units of only 3");
}

TEST(IncidenceCurve, GivesTheWorkedValuesInsideAndPastTheUnits)
{
    const std::array<std::uint64_t, 4> points{2, 5, 10, 1};
    const std::vector<CurveRow> rows = IncidenceCurve(Worked, points, {Variance::Unconditional, 0, 0});
    ASSERT_EQ(rows.size(), 4u);
    // t = 2: sum_i 1 - C(5 - Y_i, 2) / C(5, 2) = 3 (0.4) + 2 (0.7) + 0.9 + 1.
    EXPECT_EQ(rows[0].Method, CurveMethod::Interpolated);
    EXPECT_NEAR(*rows[0].Types, 4.5, 1e-13);
    // Colwell's variance: 3 (0.16) + 2 (0.49) + 0.81 + 1 - 4.5^2 / chao2 (8.8).
    EXPECT_NEAR(*rows[0].Se, std::sqrt(3.27 - 20.25 / 8.8), 1e-13);
    EXPECT_NEAR(*rows[0].Lower, 4.5 - 1.96 * *rows[0].Se, 1e-13);
    // 1 - sum (Y_i / U) C(5 - Y_i, 2) / C(4, 2) = 1 - (3/15 + 2/15 + 1/30).
    EXPECT_NEAR(*rows[0].Coverage, 19.0 / 30, 1e-14);
    // t = T: the units themselves; coverage 1 - (Q1/U) B, B = 4 Q1 / (4 Q1 + 2 Q2) = 3/4.
    EXPECT_EQ(rows[1].Method, CurveMethod::Observed);
    EXPECT_NEAR(*rows[1].Types, 7.0, 1e-13);
    EXPECT_NEAR(*rows[1].Coverage, 0.85, 1e-14);
    // t = 10: S_obs + Q0 (1 - B^5), Q0 = A Q1^2 / (2 Q2) = 1.8; coverage 1 - (Q1/U) B^6.
    EXPECT_EQ(rows[2].Method, CurveMethod::Extrapolated);
    EXPECT_NEAR(*rows[2].Types, 7.0 + 1.8 * (1.0 - std::pow(0.75, 5)), 1e-13);
    EXPECT_NEAR(*rows[2].Coverage, 1.0 - 0.2 * std::pow(0.75, 6), 1e-14);
    EXPECT_FALSE(rows[2].Se) << "no band without bootstrap samples";
    // t = 1: the mean types per unit, U / T.
    EXPECT_NEAR(*rows[3].Types, 3.0, 1e-13);
    for (const CurveRow& row : rows)
        EXPECT_FALSE(row.Sd || row.Min || row.Max);
}

TEST(IncidenceCurve, ConditionalVarianceVanishesWithAllUnitsAndNeedsThem)
{
    const std::vector<UnitTypes> units = Spans(WorkedUnitLists);
    const std::array<std::uint64_t, 2> points{1, 5};
    const std::vector<CurveRow> rows = IncidenceCurve(Worked, points, {Variance::Conditional, 0, 0}, units);
    // One unit: the spread of the unit's type count, 4, 3, 4, 3, 1 (population variance 1.2).
    EXPECT_NEAR(*rows[0].Se, std::sqrt(1.2), 1e-13);
    EXPECT_NEAR(*rows[1].Se, 0.0, 1e-13);
    EXPECT_EQ(Refusal([&] {
                  IncidenceCurve(Worked, points, {Variance::Conditional, 0, 0});
              }),
              "the conditional variance needs the 5 units themselves, not only how often each type was found");
}

TEST(IncidenceCurve, RefusesPointsOutOfRange)
{
    const std::array<std::uint64_t, 1> zero{0};
    const std::array<std::uint64_t, 1> far{56};
    EXPECT_EQ(Refusal([&] { IncidenceCurve(Worked, zero); }), "units count from 1");
    EXPECT_EQ(Refusal([&] { IncidenceCurve(Worked, far); }),
              "the point 56 lies 51 units past the data's 5; at most 10 times as many (50) can be extrapolated");
}

// What the bootstrap draws, done the plain way: every type of the estimated
// assemblage found in each of T units with its chance, one unit at a time.
double PlainBootstrapSd(const std::vector<std::pair<std::uint64_t, double>>& groups, std::uint64_t units,
                        std::uint64_t extra, int samples)
{
    Variates variates(99);
    double sum = 0.0;
    double squares = 0.0;
    for (int b = 0; b < samples; ++b) {
        ExtrapolationBasis basis{units, 0, 0, 0};
        for (const auto& [types, chance] : groups) {
            for (std::uint64_t i = 0; i < types; ++i) {
                std::uint64_t found = 0;
                for (std::uint64_t u = 0; u < units; ++u)
                    found += variates.Uniform() < chance;
                basis.TypesSeen += found > 0;
                basis.Singletons += found == 1;
                basis.Doubletons += found == 2;
            }
        }
        const double value = ExtrapolatedTypes(basis, extra);
        sum += value;
        squares += value * value;
    }
    const double mean = sum / samples;
    return std::sqrt((squares - samples * mean * mean) / (samples - 1));
}

TEST(IncidenceBootstrap, AgreesWithThePlainDrawsOfItsModel)
{
    // Worked's assemblage by hand: Q0 = 1.8, B = 3/4, a = (Q1/T) B = 0.45,
    // w = a / sum_i (Y_i/T)(1 - Y_i/T)^T, chance (Y/T)(1 - w (1 - Y/T)^T); 2 unseen of a/2.
    double weights = 0.0;
    for (const double y : {1.0, 1.0, 1.0, 2.0, 2.0, 3.0, 5.0})
        weights += y / 5.0 * std::pow(1.0 - y / 5.0, 5);
    const double w = 0.45 / weights;
    const auto chance = [&](double y) { return y / 5.0 * (1.0 - w * std::pow(1.0 - y / 5.0, 5)); };
    const std::vector<std::pair<std::uint64_t, double>> groups = {
        {3, chance(1)}, {2, chance(2)}, {1, chance(3)}, {1, chance(5)}, {2, 0.45 / 2}};
    const std::array<std::uint64_t, 2> extras{1, 5};
    const std::vector<double> sd = BootstrapIncidenceSd(SummarizeIncidence(Worked), extras, 40000, 7);
    for (std::size_t e = 0; e < extras.size(); ++e) {
        const double plain = PlainBootstrapSd(groups, 5, extras[e], 40000);
        // 40000 samples each: the SDs' own spread is under 1% of them.
        EXPECT_NEAR(sd[e], plain, 0.03 * plain) << "extra " << extras[e];
    }
    EXPECT_EQ(BootstrapIncidenceSd(SummarizeIncidence(Worked), extras, 200, 3),
              BootstrapIncidenceSd(SummarizeIncidence(Worked), extras, 200, 3));
    EXPECT_TRUE(std::isnan(BootstrapIncidenceSd(SummarizeIncidence(Worked), extras, 1, 3)[0]));
}

struct Expected {
    IncidenceEstimator name;
    double value;
};

// The estimator formula of ICE, for the numerical gradient below.
double IceOf(const std::array<double, 11>& q, double t)
{
    double rare = 0, incidences = 0, pairs = 0;
    for (std::size_t k = 1; k <= 10; ++k) {
        const double kk = static_cast<double>(k);
        rare += q[k];
        incidences += kk * q[k];
        pairs += kk * (kk - 1.0) * q[k];
    }
    const double c = 1.0 - q[1] / incidences;
    const double gamma = std::max(rare / c * t / (t - 1.0) * pairs / (incidences * incidences) - 1.0, 0.0);
    return rare / c + q[1] / c * gamma;
}

TEST(IncidenceEstimators, GiveTheWorkedValues)
{
    const IncidenceEstimatorTable table = EstimateIncidenceRichness(Worked);
    // ichao2: K = (T-3)/(4T) = 0.1, L = (T-3)/(2(T-1)) = 0.25, Q4 taken as 1:
    // 8.8 + 0.1 Q3 (Q1 - 0.25 Q2 Q3) = 8.8 + 0.25.
    // ICE: S_inf = 7, N_inf = 15, C = 0.8, g = 7/0.8 * 5/4 * 30/225 - 1 = 11/24.
    const Expected expected[] = {
        {IncidenceEstimator::Observed, 7.0},
        {IncidenceEstimator::Chao2, 8.8},
        {IncidenceEstimator::Chao2BiasCorrected, 7.8},
        {IncidenceEstimator::IChao2, 9.05},
        {IncidenceEstimator::Ice, 8.75 + 3.0 / 0.8 * 11.0 / 24},
        {IncidenceEstimator::Jack1, 9.4},
        {IncidenceEstimator::Jack2, 7.0 + 3 * 1.4 - 2 * 0.45},
    };
    ASSERT_EQ(table.Rows.size(), std::size(expected));
    for (std::size_t i = 0; i < table.Rows.size(); ++i) {
        EXPECT_EQ(table.Rows[i].Name, expected[i].name);
        EXPECT_NEAR(*table.Rows[i].Value, expected[i].value, 1e-12) << IncidenceEstimatorName(expected[i].name);
    }
    EXPECT_TRUE(table.Notes.empty());

    // ICE's SE: the delta method with the gradient taken numerically, over
    // Q1, Q2, Q3 and Q5 (Var = sum Q_k (1 + t_k)^2 - (sum Q_k (1 + t_k))^2 / S).
    std::array<double, 11> q{0, 3, 2, 1, 0, 1, 0, 0, 0, 0, 0};
    const double ice = IceOf(q, 5);
    double squares = 0, linear = 0;
    for (std::size_t k = 1; k <= 10; ++k) {
        std::array<double, 11> up = q, down = q;
        up[k] += 1e-6;
        down[k] -= 1e-6;
        const double slope = (IceOf(up, 5) - IceOf(down, 5)) / 2e-6 - 1.0; // what S_ice adds, per Q_k
        squares += q[k] * (1 + slope) * (1 + slope);
        linear += q[k] * (1 + slope);
    }
    const double se = std::sqrt(squares - linear * linear / ice);
    const IncidenceEstimatorRow& row = table.Rows[4];
    EXPECT_NEAR(*row.Se, se, 1e-7 * se);
    // The log-normal interval around S_obs.
    const double added = ice - 7.0;
    const double k = std::exp(1.96 * std::sqrt(std::log1p(se * se / (added * added))));
    EXPECT_NEAR(*row.Lower, 7.0 + added / k, 1e-6);
    EXPECT_NEAR(*row.Upper, 7.0 + added * k, 1e-6);
}

TEST(IncidenceEstimators, KeepTheirZeroCases)
{
    const double none = std::nan("");
    struct Case {
        const char* name;
        std::uint64_t units;
        std::vector<std::uint64_t> frequencies;
        std::array<double, 7> values; // observed .. jack2; NaN: undefined
        std::size_t notes;
    };
    const std::vector<Case> cases = {
        {"one unit: every estimator the types seen, ICE undefined", 1, {1, 1, 1}, {3, 3, 3, 3, none, 3, 3}, 2},
        {"every type in every unit", 4, {4, 4, 4}, {3, 3, 3, 3, 3, 3, 3}, 0},
        {"no type seen", 4, {0, 0}, {0, 0, 0, 0, 0, 0, 0}, 0},
        // Q1 = 3, Q2 = 0, T = 6: chao2 takes A Q1 (Q1 - 1) / 2 = 2.5; ichao2
        // adds 3/24 Q3 / Q4 (Q1 - 0) = 0.375; ICE: C = 6/7, g = 7 / C * 6/5 * 68 / 21^2 - 1 = 23/45.
        {"no duplicates", 6, {1, 1, 1, 3, 4, 5, 6}, {7, 9.5, 9.5, 9.875, 49.0 / 6 + 3.5 * 23 / 45, 9.5, 11.5}, 0},
        // No uniques: C = 1, ICE adds nothing; jack2 falls below S_obs by Q2 (T-2)^2 / (T (T-1)) = 1.6.
        {"no uniques", 6, {2, 2, 2, 3, 5, 6, 6}, {7, 7, 7, 7, 7, 7, 5.4}, 1},
    };
    for (const Case& c : cases) {
        const IncidenceEstimatorTable table = EstimateIncidenceRichness(IncidenceData{c.units, c.frequencies});
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const IncidenceEstimatorRow& row = table.Rows[i];
            const std::string what = std::string(c.name) + ", " + std::string(IncidenceEstimatorName(row.Name));
            ASSERT_EQ(row.Value.has_value(), !std::isnan(c.values[i])) << what;
            if (!row.Value)
                continue;
            EXPECT_NEAR(*row.Value, c.values[i], 1e-12) << what;
            // An estimate of S_obs itself has the interval [S_obs, S_obs].
            if (row.Se && *row.Value == *table.Rows[0].Value) {
                EXPECT_TRUE(*row.Lower == *row.Value && *row.Upper == *row.Value) << what;
            }
        }
        EXPECT_EQ(table.Notes.size(), c.notes) << c.name;
    }
}

TEST(IncidenceSimulation, ReachesTheTypesSeenAndFollowsTheExactCurve)
{
    const std::vector<UnitTypes> units = Spans(WorkedUnitLists);
    const std::array<std::uint64_t, 5> points{1, 2, 3, 4, 5};
    const std::vector<CurveRow> rows = SimulateUnits(units, 8, points, {20000, 5});
    const std::vector<CurveRow> exact = IncidenceCurve(Worked, points, {Variance::Conditional, 0, 0}, units);
    for (std::size_t p = 0; p < points.size(); ++p) {
        // The mean within 5 standard errors of the expectation, the SD near the conditional one.
        EXPECT_NEAR(*rows[p].Types, *exact[p].Types, 5 * *rows[p].Se + 1e-12) << "t = " << points[p];
        EXPECT_GE(*rows[p].Min, 0);
    }
    EXPECT_EQ(rows[4].Method, CurveMethod::Observed);
    EXPECT_EQ(*rows[4].Min, 7);
    EXPECT_EQ(*rows[4].Max, 7);
    EXPECT_EQ(*rows[0].Min, 1); // the last unit holds one type
    EXPECT_EQ(*rows[0].Max, 4);
    // The same seed, the same rows; the order does not hang on the points asked for.
    const std::array<std::uint64_t, 1> first{1};
    EXPECT_EQ(SimulateUnits(units, 8, first, {3, 11})[0].Types, SimulateUnits(units, 8, points, {3, 11})[0].Types);
    EXPECT_EQ(Refusal([&] {
                  SimulateUnits(units, 8, std::array<std::uint64_t, 1>{6}, {1, 0});
              }),
              "the units to report must rise from 1 to the data's 5 units; 6 does not");
}

TEST(IncidenceFrequencies, ReadAsColumnOrRow)
{
    const char* texts[] = {"5\n1\n1\n1\n2\n0\n2\n3\n5\n",
                           ("\xEF\xBB\xBF"
                            "5, 1, 1, 1, 2, 0, 2, 3, 5\r\n"),
                           "5\t1 1 1\n\n2;0;2\n3 5"};
    for (const char* text : texts) {
        std::istringstream in(text);
        const IncidenceData data = ReadIncidenceFrequencies(in, "f.txt");
        EXPECT_EQ(data.Units, Worked.Units) << text;
        EXPECT_EQ(data.Frequencies, Worked.Frequencies) << text;
    }
}

TEST(IncidenceFrequencies, RefuseNamingFileLineAndValue)
{
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"4\n1\n5\n", "f.txt: line 3: the frequency 5 is above the 4 units the list starts with"},
        {"4\n1 x\n", "f.txt: line 2: the frequency 'x' is not a whole number"},
        {"0\n", "f.txt: line 1: the number of units '0' is not a whole number from 1 to 9007199254740991"},
        {"\n\n", "f.txt: the list is empty; it must start with the number of units"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        EXPECT_EQ(Refusal([&] { ReadIncidenceFrequencies(in, "f.txt"); }), c.message) << c.text;
    }
}

} // namespace
} // namespace moskelt::analysis
