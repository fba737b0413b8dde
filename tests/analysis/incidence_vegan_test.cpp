// The values vegan gives for incidence data (see vegan/incidence_reference.R,
// which writes vegan/incidence/): the exact curve and both its standard
// errors against specaccum(method = "exact"), the estimators against
// specpool() and poolaccum(), and the units in random order against
// specaccum(method = "random") and poolaccum's mean curve within their
// simulation error. Where vegan's convention differs from the papers the
// test states the difference instead of the match.
#include "analysis/incidence.h"
#include "analysis/incidence_curve.h"
#include "analysis/incidence_estimators.h"
#include "analysis/incidence_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace moskelt::analysis {
namespace {

const std::string Fixture = std::string(MOSKELT_VEGAN_FIXTURE) + "/incidence/";
const char* const Sets[] = {"BCI", "dune", "one-unit", "every-type-everywhere", "no-duplicates", "no-uniques"};

struct Units {
    std::size_t TypeCount = 0;
    std::vector<std::vector<std::uint32_t>> Lists;
    std::vector<UnitTypes> Spans;
};

Units ReadUnits(const std::string& set)
{
    std::ifstream file(Fixture + "units-" + set + ".txt");
    Units units;
    std::string line;
    std::getline(file, line);
    units.TypeCount = std::stoul(line);
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        auto& list = units.Lists.emplace_back();
        for (std::uint32_t type; fields >> type;)
            list.push_back(type);
    }
    units.Spans.assign(units.Lists.begin(), units.Lists.end());
    return units;
}

// The rows of one set in a fixture file, column name to number ("NaN" for none).
std::vector<std::map<std::string, double>> Rows(const std::string& file, const std::string& set)
{
    std::ifstream in(Fixture + file);
    const auto split = [](const std::string& line) {
        std::vector<std::string> fields;
        std::stringstream stream(line);
        for (std::string field; std::getline(stream, field, ',');)
            fields.push_back(field);
        return fields;
    };
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = split(line);
    std::vector<std::map<std::string, double>> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = split(line);
        if (fields.empty() || fields[0] != set)
            continue;
        auto& row = rows.emplace_back();
        for (std::size_t i = 1; i < fields.size(); ++i)
            row[header[i]] = fields[i] == "NaN" ? std::nan("") : std::stod(fields[i]);
    }
    return rows;
}

std::vector<std::uint64_t> AllPoints(std::size_t units)
{
    std::vector<std::uint64_t> points(units);
    std::iota(points.begin(), points.end(), 1);
    return points;
}

TEST(IncidenceVegan, ExactCurveAndBothErrorsMatchSpecaccum)
{
    for (const char* set : Sets) {
        const Units units = ReadUnits(set);
        const IncidenceData data = CountIncidence(units.Spans, units.TypeCount);
        const std::vector<std::uint64_t> points = AllPoints(units.Lists.size());
        const std::vector<CurveRow> conditional =
            IncidenceCurve(data, points, {Variance::Conditional, 0, 0}, units.Spans);
        const std::vector<CurveRow> unconditional = IncidenceCurve(data, points, {Variance::Unconditional, 0, 0});
        const auto rows = Rows("specaccum.csv", set);
        ASSERT_EQ(rows.size(), points.size()) << set;
        for (std::size_t p = 0; p < points.size(); ++p) {
            const std::string what = std::string(set) + " at t = " + std::to_string(points[p]);
            const double richness = rows[p].at("richness");
            EXPECT_NEAR(*conditional[p].Types, richness, 1e-12 * richness) << what;
            // vegan's conditioned sd (its default); it rounds to NaN where the variance is a rounding below 0.
            const double sd = rows[p].at("sd");
            EXPECT_NEAR(*conditional[p].Se, std::isnan(sd) ? 0.0 : sd, 1e-9 * richness) << what;
            // The unconditioned sd with gamma = "chao" is Colwell's; vegan's default
            // gamma = "jack1" puts jack1 where Colwell et al. put chao2 (see below).
            const double sdChao = rows[p].at("sd.chao");
            EXPECT_NEAR(*unconditional[p].Se, std::isnan(sdChao) ? 0.0 : sdChao, 1e-9 * richness) << what;
        }
    }
}

TEST(IncidenceVegan, UnconditionalErrorDiffersFromVegansDefaultOnlyByTheTotal)
{
    // sd.jack1^2 - sd.chao^2 = E[S_t]^2 (1 / chao2 - 1 / jack1): the same
    // formula with vegan's default total, jack1, in place of chao2.
    for (const char* set : {"BCI", "dune"}) {
        const auto rows = Rows("specaccum.csv", set);
        const auto pool = Rows("specpool.csv", set)[0];
        for (const auto& row : rows) {
            const double e = row.at("richness");
            const double expected = e * e * (1.0 / pool.at("chao") - 1.0 / pool.at("jack1"));
            EXPECT_NEAR(row.at("sd.jack1") * row.at("sd.jack1") - row.at("sd.chao") * row.at("sd.chao"), expected,
                        1e-8 * e * e)
                << set;
        }
    }
}

TEST(IncidenceVegan, EstimatorsMatchSpecpool)
{
    for (const char* set : Sets) {
        const Units units = ReadUnits(set);
        const IncidenceEstimatorTable table = EstimateIncidenceRichness(CountIncidence(units.Spans, units.TypeCount));
        const auto row = Rows("specpool.csv", set).at(0);
        const auto value = [&](IncidenceEstimator e) { return *table.Rows[static_cast<std::size_t>(e)].Value; };
        const auto se = [&](IncidenceEstimator e) { return *table.Rows[static_cast<std::size_t>(e)].Se; };
        EXPECT_EQ(value(IncidenceEstimator::Observed), row.at("Species")) << set;
        EXPECT_NEAR(value(IncidenceEstimator::Chao2), row.at("chao"), 1e-12 * row.at("chao")) << set;
        EXPECT_NEAR(value(IncidenceEstimator::Jack1), row.at("jack1"), 1e-12 * row.at("jack1")) << set;
        EXPECT_NEAR(value(IncidenceEstimator::Jack2), row.at("jack2"), 1e-12 * row.at("jack2")) << set;
        // chao.se: Chao's (1987) closed form and, without duplicates, vegan's
        // own; both are the delta method with the multinomial covariance.
        EXPECT_NEAR(se(IncidenceEstimator::Chao2), row.at("chao.se"), 1e-10 * row.at("chao")) << set;
    }
}

TEST(IncidenceVegan, RandomOrderAgreesWithSpecaccumWithinSimulationError)
{
    for (const char* set : {"BCI", "dune", "every-type-everywhere", "no-duplicates", "no-uniques"}) {
        const Units units = ReadUnits(set);
        const std::vector<std::uint64_t> points = AllPoints(units.Lists.size());
        const std::vector<CurveRow> ours = SimulateUnits(units.Spans, units.TypeCount, points, {2000, 19});
        const auto rows = Rows("random.csv", set);
        ASSERT_EQ(rows.size(), points.size()) << set;
        for (std::size_t p = 0; p < points.size(); ++p) {
            const double sd = rows[p].at("sd");
            const double ourSd = ours[p].Sd.value_or(0.0);
            // The two means' difference has the SD sqrt(sd^2 / 1000 + sd^2 / 2000); five of them.
            const double allowed = 5.0 * std::sqrt(sd * sd / 1000 + ourSd * ourSd / 2000) + 1e-12;
            EXPECT_NEAR(*ours[p].Types, rows[p].at("richness"), allowed) << set << " at t = " << points[p];
            EXPECT_NEAR(ourSd, sd, 0.15 * sd + 1e-12) << set << " at t = " << points[p];
        }
    }
}

TEST(IncidenceVegan, PoolaccumEndsAtSpecpoolAndFollowsTheExactCurve)
{
    for (const char* set : {"BCI", "dune", "no-duplicates", "no-uniques"}) {
        const Units units = ReadUnits(set);
        const IncidenceData data = CountIncidence(units.Spans, units.TypeCount);
        const IncidenceEstimatorTable table = EstimateIncidenceRichness(data);
        const std::vector<std::uint64_t> points = AllPoints(units.Lists.size());
        const std::vector<CurveRow> exact = IncidenceCurve(data, points, {Variance::Conditional, 0, 0}, units.Spans);
        const auto rows = Rows("poolaccum.csv", set);
        ASSERT_EQ(rows.size(), points.size()) << set;
        for (std::size_t p = 0; p < points.size(); ++p)
            EXPECT_NEAR(rows[p].at("S"), *exact[p].Types, 5.0 * *exact[p].Se / std::sqrt(1000.0) + 1e-12)
                << set << " at t = " << points[p];
        // With every unit taken, each permutation holds the same units.
        const auto& last = rows.back();
        EXPECT_NEAR(last.at("chao"), *table.Rows[1].Value, 1e-12 * last.at("chao")) << set;
        EXPECT_NEAR(last.at("jack1"), *table.Rows[5].Value, 1e-12 * last.at("jack1")) << set;
        EXPECT_NEAR(last.at("jack2"), *table.Rows[6].Value, 1e-12 * last.at("jack2")) << set;
    }
}

} // namespace
} // namespace moskelt::analysis
