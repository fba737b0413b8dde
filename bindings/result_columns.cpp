// Each kind of row written out column by column, in moskelt-curve's order.
#include "bindings/result_columns.h"

#include "analysis/curve_row.h"
#include "analysis/estimators.h"
#include "analysis/hill_curve.h"
#include "analysis/incidence_estimators.h"
#include "analysis/profile_rows.h"
#include "analysis/sample_summary.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <optional>

namespace moskelt::bindings {

namespace {

constexpr double Empty = std::numeric_limits<double>::quiet_NaN();

double Cell(const std::optional<double>& value)
{
    return value ? *value : Empty;
}

// Builds the columns row by row: each row adds one cell to every column, in order.
class ColumnBuilder {
public:
    ColumnBuilder(ResultColumns& out, std::string_view nameColumn, std::initializer_list<Column> columns)
        : out_(out), named_(!nameColumn.empty())
    {
        if (named_)
            out_.Columns.push_back({std::string(nameColumn), Column::Kind::Text, {}, {}});
        out_.Columns.insert(out_.Columns.end(), columns);
    }

    // Starts a row of the result named name.
    ColumnBuilder& Row(const std::string& name)
    {
        next_ = 0;
        ++out_.RowCount;
        if (named_)
            out_.Columns[next_++].Texts.push_back(name);
        return *this;
    }
    ColumnBuilder& Number(double value)
    {
        out_.Columns[next_++].Numbers.push_back(value);
        return *this;
    }
    ColumnBuilder& Text(std::string_view value)
    {
        out_.Columns[next_++].Texts.emplace_back(value);
        return *this;
    }

private:
    ResultColumns& out_;
    bool named_;
    std::size_t next_ = 0;
};

Column Whole(const char* name)
{
    return {name, Column::Kind::Whole, {}, {}};
}
Column Number(const char* name)
{
    return {name, Column::Kind::Number, {}, {}};
}
Column Text(const char* name)
{
    return {name, Column::Kind::Text, {}, {}};
}

void CurveColumns(ResultColumns& out, const api::Analysis& analysis, bool incidence, std::string_view nameColumn)
{
    ColumnBuilder columns(out, nameColumn,
                          {Whole(incidence ? "t" : "m"), Text("method"), Number("types"), Number("se"), Number("lower"),
                           Number("upper"), Number("sd"), Number("min"), Number("max"), Number("coverage")});
    for (const api::NamedRows& result : analysis.Results)
        for (const analysis::CurveRow& row : result.Values.Curve)
            columns.Row(result.Name)
                .Number(static_cast<double>(row.M))
                .Text(analysis::CurveMethodName(row.Method))
                .Number(Cell(row.Types))
                .Number(Cell(row.Se))
                .Number(Cell(row.Lower))
                .Number(Cell(row.Upper))
                .Number(Cell(row.Sd))
                .Number(Cell(row.Min))
                .Number(Cell(row.Max))
                .Number(Cell(row.Coverage));
}

// order,m,method,diversity,se,lower,upper,coverage; a row no size reaches
// keeps its order and level and leaves the rest empty.
void HillSizeColumns(ResultColumns& out, const api::Analysis& analysis, bool incidence, std::string_view nameColumn)
{
    ColumnBuilder columns(out, nameColumn,
                          {Whole("order"), Whole(incidence ? "t" : "m"), Text("method"), Number("diversity"),
                           Number("se"), Number("lower"), Number("upper"), Number("coverage")});
    for (const api::NamedRows& result : analysis.Results)
        for (const analysis::HillRow& row : result.Values.Hill) {
            const bool reached = row.Reachable;
            columns.Row(result.Name)
                .Number(row.Order)
                .Number(row.M)
                .Text(reached ? analysis::CurveMethodName(row.Method) : "")
                .Number(reached ? Cell(row.Diversity) : Empty)
                .Number(reached ? Cell(row.Se) : Empty)
                .Number(reached ? Cell(row.Lower) : Empty)
                .Number(reached ? Cell(row.Upper) : Empty)
                .Number(reached ? row.Coverage : Empty);
        }
}

// order,coverage,m,method,diversity,se,lower,upper; m may be fractional.
void HillCoverageColumns(ResultColumns& out, const api::Analysis& analysis, bool incidence, std::string_view nameColumn)
{
    ColumnBuilder columns(out, nameColumn,
                          {Whole("order"), Number("coverage"), Number(incidence ? "t" : "m"), Text("method"),
                           Number("diversity"), Number("se"), Number("lower"), Number("upper")});
    for (const api::NamedRows& result : analysis.Results)
        for (const analysis::HillRow& row : result.Values.Hill) {
            const bool reached = row.Reachable;
            columns.Row(result.Name)
                .Number(row.Order)
                .Number(row.Coverage)
                .Number(reached ? row.M : Empty)
                .Text(reached ? analysis::CurveMethodName(row.Method) : "")
                .Number(reached ? Cell(row.Diversity) : Empty)
                .Number(reached ? Cell(row.Se) : Empty)
                .Number(reached ? Cell(row.Lower) : Empty)
                .Number(reached ? Cell(row.Upper) : Empty);
        }
}

// estimator,value,se,lower,upper: the richness estimators, then for
// abundance the Hill numbers of order 1 and 2, each observed and estimated.
void EstimatorColumns(ResultColumns& out, const api::Analysis& analysis, std::string_view nameColumn)
{
    ColumnBuilder columns(out, nameColumn,
                          {Text("estimator"), Number("value"), Number("se"), Number("lower"), Number("upper")});
    const auto add = [&columns](const std::string& name, std::string_view estimator, std::optional<double> value,
                                std::optional<double> se, std::optional<double> lower, std::optional<double> upper) {
        columns.Row(name).Text(estimator).Number(Cell(value)).Number(Cell(se)).Number(Cell(lower)).Number(Cell(upper));
    };
    for (const api::NamedRows& result : analysis.Results) {
        for (const analysis::EstimatorRow& row : result.Values.Estimators)
            add(result.Name, analysis::EstimatorName(row.Name), row.Value, row.Se, row.Lower, row.Upper);
        for (const analysis::IncidenceEstimatorRow& row : result.Values.IncidenceEstimators)
            add(result.Name, analysis::IncidenceEstimatorName(row.Name), row.Value, row.Se, row.Lower, row.Upper);
        for (const analysis::HillEstimate& row : result.Values.HillEstimates) {
            const std::string_view name = row.Order == 1 ? "shannon" : "simpson";
            add(result.Name, std::string(name) + "_observed", row.Observed, {}, {}, {});
            add(result.Name, name, row.Estimate, row.Se, row.Lower, row.Upper);
        }
        for (const analysis::NamedValue& row : result.Values.Coverages)
            add(result.Name, row.Name, row.Value, {}, {}, {});
    }
}

// n,s_obs,coverage,goods_coverage,f1..f10, or t,u,s_obs,coverage,q1..q10.
void SummaryColumns(ResultColumns& out, const api::Analysis& analysis, bool incidence, std::string_view nameColumn)
{
    static const char* const SeenTimes[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"};
    static const char* const FoundIn[] = {"q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8", "q9", "q10"};
    const auto frequencies = [](ColumnBuilder& columns, const auto& counts) {
        for (const std::uint64_t count : counts)
            columns.Number(static_cast<double>(count));
    };
    if (incidence) {
        ColumnBuilder columns(out, nameColumn, {Whole("t"), Whole("u"), Whole("s_obs"), Number("coverage")});
        for (const char* name : FoundIn)
            out.Columns.push_back(Whole(name));
        for (const api::NamedRows& result : analysis.Results)
            for (const analysis::IncidenceSampleSummary& row : result.Values.IncidenceSummary) {
                columns.Row(result.Name)
                    .Number(static_cast<double>(row.Units))
                    .Number(static_cast<double>(row.Incidences))
                    .Number(static_cast<double>(row.TypesSeen))
                    .Number(Cell(row.Coverage));
                frequencies(columns, row.FoundInUnits);
            }
        return;
    }
    ColumnBuilder columns(out, nameColumn, {Whole("n"), Whole("s_obs"), Number("coverage"), Number("goods_coverage")});
    for (const char* name : SeenTimes)
        out.Columns.push_back(Whole(name));
    for (const api::NamedRows& result : analysis.Results)
        for (const analysis::SampleSummary& row : result.Values.Summary) {
            columns.Row(result.Name)
                .Number(static_cast<double>(row.Isolates))
                .Number(static_cast<double>(row.TypesSeen))
                .Number(Cell(row.Coverage))
                .Number(Cell(row.GoodsCoverage));
            frequencies(columns, row.SeenTimes);
        }
}

// order,method,diversity,se,lower,upper.
void ProfileColumns(ResultColumns& out, const api::Analysis& analysis, std::string_view nameColumn)
{
    ColumnBuilder columns(
        out, nameColumn,
        {Number("order"), Text("method"), Number("diversity"), Number("se"), Number("lower"), Number("upper")});
    for (const api::NamedRows& result : analysis.Results)
        for (const analysis::ProfileRow& row : result.Values.Profile)
            columns.Row(result.Name)
                .Number(row.Order)
                .Text(analysis::ProfileMethodName(row.Method))
                .Number(Cell(row.Diversity))
                .Number(Cell(row.Se))
                .Number(Cell(row.Lower))
                .Number(Cell(row.Upper));
}

// estimator,depth,draws,mean,sd.
void SubsampleEstimatorColumns(ResultColumns& out, const api::Analysis& analysis, std::string_view nameColumn)
{
    ColumnBuilder columns(out, nameColumn,
                          {Text("estimator"), Whole("depth"), Whole("draws"), Number("mean"), Number("sd")});
    for (const api::NamedRows& result : analysis.Results)
        for (const api::SubsampleEstimateRow& row : result.Values.SubsampleEstimators)
            columns.Row(result.Name)
                .Text(analysis::EstimatorName(row.Name))
                .Number(static_cast<double>(row.Depth))
                .Number(row.Draws)
                .Number(row.Mean)
                .Number(row.Sd);
}

} // namespace

ResultColumns ColumnsOf(const api::Analysis& analysis, bool incidence, std::string_view nameColumn)
{
    ResultColumns out;
    switch (analysis.Settled.What) {
    case api::Computation::ExactCurve:
    case api::Computation::SimulatedCurve: CurveColumns(out, analysis, incidence, nameColumn); break;
    case api::Computation::HillCurve:
    case api::Computation::HillAtSize: HillSizeColumns(out, analysis, incidence, nameColumn); break;
    case api::Computation::HillAtCoverage: HillCoverageColumns(out, analysis, incidence, nameColumn); break;
    case api::Computation::Estimators: EstimatorColumns(out, analysis, nameColumn); break;
    case api::Computation::SubsampleEstimators: SubsampleEstimatorColumns(out, analysis, nameColumn); break;
    case api::Computation::Summary: SummaryColumns(out, analysis, incidence, nameColumn); break;
    case api::Computation::Profile: ProfileColumns(out, analysis, nameColumn); break;
    case api::Computation::EstimatorAccumulation:
        // The packages name no such computation (RequestOf refuses it), so no
        // analysis of theirs holds its rows.
        throw std::logic_error("the packages do not offer the estimators' accumulation");
    }
    return out;
}

} // namespace moskelt::bindings
