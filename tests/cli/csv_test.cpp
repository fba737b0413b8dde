// The tables as written: columns, number forms, empty fields, prefix columns,
// the incidence tables' own columns.
#include "cli/csv.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace moskelt::cli {
namespace {

using analysis::CurveMethod;
using analysis::CurveRow;
using analysis::Estimator;
using analysis::EstimatorRow;
using analysis::IncidenceEstimator;
using analysis::IncidenceEstimatorRow;

TEST(Csv, WritesNumbersSoThatTheyReadBackExactly)
{
    struct Case {
        double value;
        std::string text;
    };
    const Case cases[] = {
        {12.0, "12"},
        {-0.0, "0"},
        {0.0, "0"},
        {1.0 / 3.0, "0.33333333333333331"},
        {2.5, "2.5"},
        {1.5e-20, "1.5000000000000001e-20"},
        {-4.25, "-4.25"},
        {123456789012.0, "123456789012"},
        {9007199254740992.0, "9007199254740992"},
        {1e300, "1.0000000000000001e+300"},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const Case& c : cases) {
        std::string out;
        appendCsvNumber(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
        if (!out.empty()) {
            EXPECT_EQ(std::stod(out), c.value) << c.text;
        }
    }
}

TEST(Csv, WritesTheCurveAndEstimatorTables)
{
    std::vector<CurveRow> rows(2);
    rows[0].M = 3;
    rows[0].Types = 2.5;
    rows[0].Se = 0.25;
    rows[0].Lower = 2.0;
    rows[0].Upper = 3.0;
    rows[0].Coverage = 0.75;
    rows[1].M = 4;
    rows[1].Method = CurveMethod::Observed;
    rows[1].Types = 3.0;
    rows[1].Sd = 0.5;
    rows[1].Min = 2.0;
    rows[1].Max = 4.0;
    EXPECT_EQ(formatCsv(std::span(CurveColumns), std::span<const CurveRow>(rows)),
              "m,method,types,se,lower,upper,sd,min,max,coverage\n"
              "3,interpolated,2.5,0.25,2,3,,,,0.75\n"
              "4,observed,3,,,,0.5,2,4,\n");
    rows[0].Method = CurveMethod::Extrapolated;
    std::string line;
    appendCsvRow(line, rows[0], std::span(CurveColumns));
    EXPECT_EQ(line, "3,extrapolated,2.5,0.25,2,3,,,,0.75\n");

    const std::vector<EstimateLine> estimates{estimateLineOf(EstimatorRow{Estimator::Observed, 4.0, {}, {}, {}}),
                                              estimateLineOf(EstimatorRow{Estimator::Ace, {}, {}, {}, {}}),
                                              estimateLineOf(EstimatorRow{Estimator::Jack2, 6.5, 1.25, 4.0, 9.0})};
    EXPECT_EQ(formatCsv(std::span(EstimatorColumns), std::span<const EstimateLine>(estimates)),
              "estimator,value,se,lower,upper\n"
              "observed,4,,,\n"
              "ace,,,,\n"
              "jack2,6.5,1.25,4,9\n");
}

TEST(Csv, PutsCallersColumnsFirstAndQuotesWhatNeedsIt)
{
    const std::vector<std::string_view> columns{"sample"};
    EXPECT_EQ(csvHeader(std::span(CurveColumns), columns),
              "sample,m,method,types,se,lower,upper,sd,min,max,coverage\n");
    EXPECT_EQ(csvHeader(std::span(EstimatorColumns), columns), "sample,estimator,value,se,lower,upper\n");
    struct Case {
        std::string_view field;
        std::string written;
    };
    const Case cases[] = {
        {"soil A", "soil A,"},
        {"pond, north", "\"pond, north\","},
        {"the \"old\" bank", "\"the \"\"old\"\" bank\","},
        {"two\nlines", "\"two\nlines\","},
        {"", ","},
    };
    for (const Case& c : cases) {
        std::string out;
        const std::vector<std::string_view> fields{c.field};
        appendCsvRow(out, estimateLineOf(EstimatorRow{Estimator::Chao1, 7.0, {}, {}, {}}), std::span(EstimatorColumns),
                     fields);
        EXPECT_EQ(out, c.written + "chao1,7,,,\n") << c.field;
    }
}

TEST(IncidenceCsv, NamesTheUnitsColumnAndTheEstimators)
{
    const std::array<std::string_view, 1> group{"group"};
    EXPECT_EQ(csvHeader(std::span(IncidenceCurveColumns), group),
              "group,t,method,types,se,lower,upper,sd,min,max,coverage\n");
    std::string out;
    const std::array<std::string_view, 1> field{"north"};
    appendCsvRow(out, estimateLineOf(IncidenceEstimatorRow{IncidenceEstimator::Chao2BiasCorrected, 7.8, 0.5, 7.1, 9.0}),
                 std::span(EstimatorColumns), field);
    appendCsvRow(out, estimateLineOf(IncidenceEstimatorRow{IncidenceEstimator::Ice, {}, {}, {}, {}}),
                 std::span(EstimatorColumns));
    EXPECT_EQ(out, "north,chao2_bc,7.7999999999999998,0.5,7.0999999999999996,9\nice,,,,\n");
}

// A level that was not reached keeps its order and level; every other cell is empty.
TEST(HillCsv, WritesReachedAndUnreachedRowsUnderTheirColumns)
{
    analysis::HillRow reached;
    reached.Order = 1;
    reached.M = 2.5;
    reached.Diversity = 3.0;
    reached.Se = 0.5;
    reached.Coverage = 0.75;
    analysis::HillRow unreached;
    unreached.Order = 2;
    unreached.M = 40;
    unreached.Coverage = 0.99;
    unreached.Reachable = false;
    struct Case {
        const char* behaviour;
        std::span<const Column<analysis::HillRow>, 8> columns;
        std::string written;
    };
    const Case cases[] = {
        {"by size", std::span(HillSizeColumns),
         "order,m,method,diversity,se,lower,upper,coverage\n1,2.5,interpolated,3,0.5,,,0.75\n2,40,,,,,,\n"},
        {"by size of units", std::span(IncidenceHillSizeColumns),
         "order,t,method,diversity,se,lower,upper,coverage\n1,2.5,interpolated,3,0.5,,,0.75\n2,40,,,,,,\n"},
        {"at a coverage", std::span(HillCoverageColumns),
         "order,coverage,m,method,diversity,se,lower,upper\n1,0.75,2.5,interpolated,3,0.5,,\n2,0.98999999999999999,,,,,"
         ",\n"},
    };
    const analysis::HillRow rows[] = {reached, unreached};
    for (const Case& c : cases)
        EXPECT_EQ(formatCsv(c.columns, std::span<const analysis::HillRow>(rows)), c.written) << c.behaviour;
}

} // namespace
} // namespace moskelt::cli
