// The values vegan gives for the lists in vegan/lists (see vegan/reference.R,
// which writes vegan/rarefy.csv and vegan/estimateR.csv): the exact curve and
// its conditional standard error against rarefy(se = TRUE), the bias-corrected
// Chao1 (without the small-sample factor, as vegan has it) and ACE against
// estimateR, ACE's standard error against the delta method on the gradient of
// estimateR's own ACE formula; the observed Hill numbers of order 1 and 2
// against diversity() (Shannon, inverse Simpson) and renyi(hill = TRUE).
#include "analysis/abundance.h"
#include "analysis/estimators.h"
#include "analysis/hill.h"
#include "analysis/list_reading.h"
#include "analysis/rarefaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace moskelt::analysis {
namespace {

const std::string Fixture = MOSKELT_VEGAN_FIXTURE;

std::vector<std::string> FileLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::uint64_t> ListCounts(const std::string& name)
{
    const std::vector<std::string> text = FileLines(Fixture + "/lists/" + name);
    const std::vector<std::string_view> lines(text.begin(), text.end());
    return ReadAbundanceList(lines);
}

// A CSV file with a header: one map from column to text per row.
std::vector<std::map<std::string, std::string>> CsvRows(const std::string& file)
{
    const auto split = [](const std::string& line) {
        std::vector<std::string> fields;
        std::stringstream stream(line);
        for (std::string field; std::getline(stream, field, ',');)
            fields.push_back(field);
        return fields;
    };
    const std::vector<std::string> lines = FileLines(Fixture + "/" + file);
    std::vector<std::map<std::string, std::string>> rows;
    if (lines.empty())
        return rows;
    const std::vector<std::string> header = split(lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = split(lines[i]);
        std::map<std::string, std::string>& row = rows.emplace_back();
        for (std::size_t c = 0; c < header.size() && c < fields.size(); ++c)
            row[header[c]] = fields[c];
    }
    return rows;
}

double Number(const std::string& text)
{
    return std::stod(text);
}

// The largest relative difference seen in a column, printed for the record.
struct Agreement {
    const char* what;
    double largest = 0.0;
    int compared = 0;

    void See(double ours, double theirs)
    {
        largest = std::max(largest, std::fabs(ours - theirs) / std::max(1.0, std::fabs(theirs)));
        ++compared;
    }
    ~Agreement()
    {
        std::printf("vegan: %-40s %3d values, largest relative difference %.3g\n", what, compared, largest);
    }
};

TEST(Vegan, RarefyGivesOurCurveAndConditionalStandardError)
{
    const auto rows = CsvRows("rarefy.csv");
    ASSERT_GE(rows.size(), 30u);
    Agreement types{"rarefy: expected types"};
    Agreement variance{"rarefy: variance (se^2)"};
    std::map<std::string, Rarefaction> curves;
    for (const auto& row : rows) {
        const std::string& list = row.at("list");
        auto place = curves.find(list);
        if (place == curves.end())
            place = curves.emplace(list, Rarefaction(Summarize(ListCounts(list)))).first;
        const auto m = static_cast<std::uint64_t>(Number(row.at("m")));
        const RarefactionPoint point = place->second.At(m, Variance::Conditional);
        const double vegansTypes = Number(row.at("types"));
        const double vegansVariance = Number(row.at("se")) * Number(row.at("se"));
        // vegan takes differences of lchoose(n, m), which lose digits of its
        // size: up to 1e-7 for the 3 * 10^9 isolates of large-counts.txt.
        const AbundanceSummary& summary = place->second.Summary();
        const double n = static_cast<double>(summary.Isolates);
        const double seen = static_cast<double>(summary.TypesSeen);
        const double vegansRounding = 4.0 * std::numeric_limits<double>::epsilon()
                                      * (std::lgamma(n + 1) - std::lgamma(static_cast<double>(m) + 1)
                                         - std::lgamma(n - static_cast<double>(m) + 1));
        EXPECT_NEAR(point.Types, vegansTypes, 1e-12 * std::max(1.0, vegansTypes) + vegansRounding * seen)
            << list << " m=" << m;
        // vegan's variance also carries rounding of about 1e-12 where it should be 0.
        EXPECT_NEAR(point.Variance, vegansVariance, 1e-9 * vegansVariance + 1e-11 + vegansRounding * seen * seen)
            << list << " m=" << m;
        types.See(point.Types, vegansTypes);
        variance.See(point.Variance, vegansVariance);
    }
}

TEST(Vegan, EstimateRGivesOurChao1AndAce)
{
    const auto rows = CsvRows("estimateR.csv");
    ASSERT_GE(rows.size(), 7u);
    Agreement chao{"estimateR: S.chao1 (chao1_bc, A = 1)"};
    Agreement chaoSe{"estimateR: se.chao1"};
    Agreement ace{"estimateR: S.ACE"};
    Agreement aceSe{"delta method on estimateR's ACE: se"};
    const auto rowOf = [](const EstimatorTable& table, Estimator name) {
        return *std::find_if(table.Rows.begin(), table.Rows.end(),
                             [name](const EstimatorRow& row) { return row.Name == name; });
    };
    for (const auto& row : rows) {
        const std::string& list = row.at("list");
        const EstimatorTable table = EstimateRichness(ListCounts(list), EstimatorOptions{false});
        EXPECT_EQ(*rowOf(table, Estimator::Observed).Value, Number(row.at("S.obs"))) << list;

        const EstimatorRow chao1 = rowOf(table, Estimator::Chao1BiasCorrected);
        EXPECT_NEAR(*chao1.Value, Number(row.at("S.chao1")), 1e-12 * Number(row.at("S.chao1"))) << list;
        EXPECT_NEAR(*chao1.Se, Number(row.at("se.chao1")), 1e-9 * Number(row.at("se.chao1")) + 1e-12) << list;
        chao.See(*chao1.Value, Number(row.at("S.chao1")));
        chaoSe.See(*chao1.Se, Number(row.at("se.chao1")));

        const EstimatorRow estimate = rowOf(table, Estimator::Ace);
        const double vegansAce = Number(row.at("S.ACE"));
        if (std::isnan(vegansAce))
            continue; // the undefined cases: see Estimators, ChooseAConventionWhereAFormulaFails
        EXPECT_NEAR(*estimate.Value, vegansAce, 1e-12 * vegansAce) << list;
        // The reference gradient is numerical (central differences), good to about 1e-8.
        EXPECT_NEAR(*estimate.Se, Number(row.at("se.ACE.delta")), 1e-6 * Number(row.at("se.ACE.delta")) + 1e-7) << list;
        ace.See(*estimate.Value, vegansAce);
        aceSe.See(*estimate.Se, Number(row.at("se.ACE.delta")));
    }
}

TEST(Vegan, DiversityAndRenyiGiveOurObservedHillNumbers)
{
    const auto rows = CsvRows("hill.csv");
    ASSERT_GE(rows.size(), 7u);
    Agreement shannon{"diversity: exp(shannon)"};
    Agreement simpson{"diversity: invsimpson"};
    Agreement renyi{"renyi(hill = TRUE): orders 0, 1, 2"};
    for (const auto& row : rows) {
        const std::string& list = row.at("list");
        const HillProfile profile(Summarize(ListCounts(list)));
        const double vegansShannon = std::exp(Number(row.at("shannon")));
        EXPECT_NEAR(profile.Observed(1), vegansShannon, 1e-13 * vegansShannon) << list;
        EXPECT_NEAR(profile.Observed(2), Number(row.at("invsimpson")), 1e-13 * Number(row.at("invsimpson"))) << list;
        shannon.See(profile.Observed(1), vegansShannon);
        simpson.See(profile.Observed(2), Number(row.at("invsimpson")));
        for (unsigned order = 0; order <= MaxHillOrder; ++order) {
            const double theirs = Number(row.at("hill" + std::to_string(order)));
            EXPECT_NEAR(profile.Observed(order), theirs, 1e-13 * theirs) << list << " order " << order;
            renyi.See(profile.Observed(order), theirs);
        }
    }
}

} // namespace
} // namespace moskelt::analysis
