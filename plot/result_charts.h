// The charts Moskelt draws, as chart data: the result lines' curve beside the
// classical expectation, the curves of the statistics modes (of isolates or of
// sampling units), the sample coverage, and the charts shown while there is
// nothing to draw. The Curve
// window and moskelt-curve's pictures both take them from here.
#pragma once

#include "plot/chart_data.h"

#include "analysis/curve_row.h"
#include "analysis/hill_curve.h"
#include "analysis/incidence.h"
#include "analysis/profile_rows.h"
#include "engine/calc_curve.h"
#include "engine/result_line.h"

#include <cstdint>
#include <span>
#include <vector>

namespace moskelt::plot {

// How the legend names the two ways of drawing an isolate.
QString typesModelName();     // this program's: a type is chosen first
QString classicalModelName(); // every isolate alike: classical rarefaction

// What the Curve window says before there is anything to draw.
QString nothingToDrawYet();
// What the Curve window says when the last calculation failed and left nothing.
QString lastCalculationFailed();
// What a chart of a list without isolates says.
QString noIsolatesToDraw();

// The chart of the result lines: types found against isolates drawn, the last
// line marked as the observed total; beside it, dashed with its 95% band, the
// classical expectation for the same list (rows of the exact curve; none: no
// such line). No result lines give an empty chart with the note.
ChartData resultCurveChart(std::span<const engine::ResultLine> lines,
                           std::span<const analysis::CurveRow> classical = {},
                           const QString& emptyNote = nothingToDrawYet());

// The empty chart shown while a calculation runs, so that no earlier curve is
// taken for the coming one.
ChartData calculatingChart();

// What a curve's x axis counts: the isolates drawn from one sample
// (abundance data), the reads drawn (abundance data of sequencing, as the
// user says), or the sampling units surveyed (incidence data).
enum class Sampled { Isolates, Units, Reads };

// Which computation a statistics curve comes from. The last two run across
// sampling units: the sample-based curve and the units in random order.
enum class CurveSource { ExactClassical, SimulatedTypes, SimulatedIsolates, ExactUnits, SimulatedUnits };

// The chart of a statistics curve: its types with the band between its lower
// and upper values, dashed where it is extrapolated, its observed row marked.
// A simulation is drawn beside the exact expectation of its data (rows of the
// exact curve, classical or sample-based; none: no such line), dashed with
// its 95% band. A curve of isolates may say it counts reads (sampled).
ChartData statisticsCurveChart(std::span<const analysis::CurveRow> rows, CurveSource source,
                               std::span<const analysis::CurveRow> classical = {}, Sampled sampled = Sampled::Isolates);

// The sample coverage of the rows against isolates drawn (or units
// surveyed), dashed where it is extrapolated, the observed coverage marked.
// Rows without a coverage are left out.
ChartData coverageChart(std::span<const analysis::CurveRow> rows, Sampled sampled = Sampled::Isolates);

// One sample's curve, for the chart of a community table (or one group's,
// for the chart of grouped sampling units).
struct SampleCurve {
    QString name;
    std::vector<analysis::CurveRow> rows;
    // The group the sample belongs to; given for any sample, the curves are
    // coloured by their group and the legend names the groups.
    QString group = {};
};

// The samples' curves overlaid, dashed where extrapolated, each in its band
// (see-through, so that overlaps show), its observed row marked by its
// shape; the legend names each sample (or group) with its line, shape and
// band. Up to DistinctLooks samples (or groups) each have a colour and a
// shape; past that, the samples are drawn as thin lines alike, without bands
// or shapes, coloured by group if they have groups, and the legend says how
// many there are (or names the groups): a band or shape per sample would
// hide the others.
ChartData samplesCurveChart(std::span<const SampleCurve> samples, Sampled sampled = Sampled::Isolates);
// Small multiples: a panel per group (in the order the groups are first
// met), titled with its group, each drawing its group's samples as
// samplesCurveChart draws samples without groups, all on the same scales.
// Samples without a group share one panel.
std::vector<ChartData> samplesCurvePanels(std::span<const SampleCurve> samples, Sampled sampled = Sampled::Isolates);
// Their sample coverage against isolates drawn (or units surveyed), in the same way.
ChartData samplesCoverageChart(std::span<const SampleCurve> samples, Sampled sampled = Sampled::Isolates);

// One sample's (or the list's) Hill numbers, for the charts of diversity.
struct DiversityCurve {
    QString name; // empty for a plain list
    std::vector<analysis::HillRow> rows;
    QString group = {}; // as a SampleCurve's
};

// What the diversity is drawn against: the sample's size (isolates drawn, or
// units surveyed); levels of sample coverage asked for, each a marked point;
// or the coverage of each row of a size-based curve, as a continuous curve.
enum class DiversityAxis { Size, Coverage, CoverageCurve };

// The diversity of one order against size or coverage: one line per curve,
// each in its band, dashed where extrapolated, the observed point marked;
// the curves are told apart as samplesCurveChart tells samples apart, and
// named after their sample (or group); the order is the chart's title. The
// diversity axis fits the data. Rows of other orders and rows not reached
// are left out.
ChartData diversityChart(std::span<const DiversityCurve> curves, unsigned order, DiversityAxis axis,
                         Sampled sampled = Sampled::Isolates);

// The sample coverage of the curves' size-based rows against size, each
// curve in the band of its coverage where the rows have one (the bootstrap's,
// HillOptions::CoverageBand), dashed where extrapolated, the observed point
// marked, on a coverage axis that fits the data up to 1; the curves told apart as diversityChart tells them apart. The
// rows of the first order met stand for the curve: every order has the same
// coverage at a size.
ChartData hillCoverageChart(std::span<const DiversityCurve> curves, Sampled sampled = Sampled::Isolates);

// One sample's (or group's, or the list's) diversity profile.
struct ProfileCurve {
    QString name; // empty for a plain list
    std::vector<analysis::ProfileRow> rows;
    QString group = {}; // as a SampleCurve's
};

// Diversity against the order q: two panels, the observed profile and the
// asymptotic one (Chao and Jost 2015), each on the scale of its own data (an
// asymptotic band can be many times the observed values), each curve in
// its bootstrap band where the rows have one, marked at the whole orders
// 0, 1 and 2 by its shape, told apart as samplesCurveChart tells samples
// apart.
std::vector<ChartData> profileCharts(std::span<const ProfileCurve> curves);

// The exact classical curve of a list, at no more than about MaxDrawnPoints
// evenly spaced draws up to its isolates (and at them): enough for a smooth
// line at any screen width, few enough to cost nothing beside a calculation.
// Counts of 0 are ignored; a list without isolates gives no rows.
inline constexpr std::uint64_t MaxDrawnPoints = 1000;
std::vector<analysis::CurveRow> classicalCurveToDraw(std::span<const std::uint64_t> counts);
// The same for the list a calculation read, its types as read.
std::vector<analysis::CurveRow> classicalCurveToDraw(const engine::TypeTable& listAsRead);
// The exact sample-based curve of incidence data in the same way, at no more
// than about MaxDrawnPoints evenly spaced numbers of units up to T (and at T),
// without extrapolation. Raises what SummarizeIncidence raises.
std::vector<analysis::CurveRow> incidenceCurveToDraw(const analysis::IncidenceData& data);

} // namespace moskelt::plot
