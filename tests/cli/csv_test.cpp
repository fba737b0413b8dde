// The tables as written: columns, number forms, empty fields, prefix columns,
// the incidence tables' own columns.
#include "cli/csv.h"
#include "cli/incidence_csv.h"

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
        AppendCsvNumber(out, c.value);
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
    EXPECT_EQ(FormatCurveCsv(rows), "m,method,types,se,lower,upper,sd,min,max,coverage\n"
                                    "3,interpolated,2.5,0.25,2,3,,,,0.75\n"
                                    "4,observed,3,,,,0.5,2,4,\n");
    rows[0].Method = CurveMethod::Extrapolated;
    std::string line;
    AppendCurveCsvRow(line, rows[0]);
    EXPECT_EQ(line, "3,extrapolated,2.5,0.25,2,3,,,,0.75\n");

    const std::vector<EstimatorRow> estimates{{Estimator::Observed, 4.0, {}, {}, {}},
                                              {Estimator::Ace, {}, {}, {}, {}},
                                              {Estimator::Jack2, 6.5, 1.25, 4.0, 9.0}};
    EXPECT_EQ(FormatEstimatorCsv(estimates), "estimator,value,se,lower,upper\n"
                                             "observed,4,,,\n"
                                             "ace,,,,\n"
                                             "jack2,6.5,1.25,4,9\n");
}

TEST(Csv, PutsCallersColumnsFirstAndQuotesWhatNeedsIt)
{
    const std::vector<std::string_view> columns{"sample"};
    EXPECT_EQ(CurveCsvHeader(columns), "sample,m,method,types,se,lower,upper,sd,min,max,coverage\n");
    EXPECT_EQ(EstimatorCsvHeader(columns), "sample,estimator,value,se,lower,upper\n");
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
        AppendEstimatorCsvRow(out, EstimatorRow{Estimator::Chao1, 7.0, {}, {}, {}}, fields);
        EXPECT_EQ(out, c.written + "chao1,7,,,\n") << c.field;
    }
}

TEST(IncidenceCsv, NamesTheUnitsColumnAndTheEstimators)
{
    const std::array<std::string_view, 1> group{"group"};
    EXPECT_EQ(IncidenceCurveCsvHeader(group), "group,t,method,types,se,lower,upper,sd,min,max,coverage\n");
    std::string out;
    const std::array<std::string_view, 1> field{"north"};
    AppendIncidenceEstimatorCsvRow(out, IncidenceEstimatorRow{IncidenceEstimator::Chao2BiasCorrected, 7.8, 0.5, 7.1, 9.0},
                                   field);
    AppendIncidenceEstimatorCsvRow(out, IncidenceEstimatorRow{IncidenceEstimator::Ice, {}, {}, {}, {}});
    EXPECT_EQ(out, "north,chao2_bc,7.7999999999999998,0.5,7.0999999999999996,9\nice,,,,\n");
}

} // namespace
} // namespace moskelt::cli
