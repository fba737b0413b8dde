// Reading, settling and writing the Hill-number modes' levels and rows.
#include "cli/hill_modes.h"
#include "cli/csv.h"

#include "analysis/count_text.h"
#include "analysis/hill.h"
#include "analysis/hill_curve.h"
#include "analysis/incidence_hill.h"
#include "analysis/incidence_hill_curve.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

namespace moskelt::cli {

namespace {

// Splits on every comma and keeps empty items, so "0,,2" gives "0", "" and "2", and an empty value
// gives one empty item. The readers below then see and refuse those empty items rather than having
// them skipped.
std::vector<std::string_view> commaSeparated(std::string_view value)
{
    std::vector<std::string_view> items;
    for (std::size_t from = 0;;) {
        const std::size_t comma = value.find(',', from);
        // The length is the distance to the comma. For "0,1" the first pass takes "0" (comma at 1,
        // length 1), then from becomes 2, find returns npos and the rest, "1", is taken.
        items.push_back(value.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos)
            return items;
        from = comma + 1;
    }
}

// A level as the user would write it: the shortest text that reads back the same.
std::string levelText(double value)
{
    // std::to_chars with no format writes the shortest text that parses back to the same double,
    // so 0.95 prints as "0.95" and not as a long expansion. Thirty-two characters leave room for
    // any double written this way.
    std::array<char, 32> buffer;
    return std::string(buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr);
}

// Wraps a sample or group name in single quotes for the messages; quotes inside the name are left
// as they are.
std::string quoted(const std::string& name)
{
    return "'" + name + "'";
}

// The seed comes from the sample, not from the options, so each sample's bootstrap follows its own
// seed.
analysis::HillOptions hillOptions(const SampleInput& sample, const ModeOptions& options)
{
    return {options.orders, options.variance, options.bootstrap, sample.seed, false};
}

// The comma is written even when the value is absent, so a missing value leaves an empty cell and
// every row keeps the header's column count.
void appendOptional(std::string& out, const std::optional<double>& value)
{
    out += ',';
    if (value)
        AppendCsvNumber(out, *value);
}

// Each leading field is followed by a comma, so the mode's own columns can be appended straight
// after it.
void appendLeading(std::string& out, std::span<const std::string_view> leading)
{
    for (const std::string_view field : leading) {
        AppendCsvField(out, field);
        out += ',';
    }
}

// Shares one layout with the rows, so a header's leading columns line up with those written by
// appendLeading.
std::string header(std::span<const std::string_view> leading, std::string_view columns)
{
    std::string text;
    appendLeading(text, leading);
    text += columns;
    text += '\n';
    return text;
}

// order,m,method,diversity,se,lower,upper,coverage; a row that was not reached
// keeps its order and level and leaves the rest empty.
void appendSizeRow(std::string& out, const analysis::HillRow& row, std::span<const std::string_view> leading)
{
    // The unreached branch writes an empty method and five commas, which are the six empty cells
    // method through coverage. The reached branch writes the method and then five values, each
    // preceded by its comma, which gives the same count.
    appendLeading(out, leading);
    out += std::to_string(row.Order);
    out += ',';
    AppendCsvNumber(out, row.M);
    out += ',';
    if (!row.Reachable) {
        out += ",,,,,\n";
        return;
    }
    out += analysis::CurveMethodName(row.Method);
    for (const std::optional<double>& value : {row.Diversity, row.Se, row.Lower, row.Upper})
        appendOptional(out, value);
    appendOptional(out, row.Coverage);
    out += '\n';
}

// order,coverage,m,method,diversity,se,lower,upper.
void appendCoverageRow(std::string& out, const analysis::HillRow& row, std::span<const std::string_view> leading)
{
    // No comma follows the coverage here, because appendOptional writes its own leading comma. The
    // unreached branch's six commas therefore give six empty cells, for m through upper.
    appendLeading(out, leading);
    out += std::to_string(row.Order);
    out += ',';
    AppendCsvNumber(out, row.Coverage);
    if (!row.Reachable) {
        out += ",,,,,,\n";
        return;
    }
    appendOptional(out, row.M);
    out += ',';
    out += analysis::CurveMethodName(row.Method);
    for (const std::optional<double>& value : {row.Diversity, row.Se, row.Lower, row.Upper})
        appendOptional(out, value);
    out += '\n';
}

// The most isolates a sample of n can be extrapolated to.
std::uint64_t sizeLimit(std::uint64_t isolates)
{
    // Gives n × (1 + MaxExtrapolationFactor) and 0 for an empty sample. The size and coverage
    // checks and the messages all take the extrapolation bound from here.
    return isolates + isolates * analysis::MaxExtrapolationFactor;
}

// The coverages a sample reaches: at one isolate, and extrapolated as far as it may be.
struct CoverageReach {
    // lowest is the coverage at one isolate or unit; highest is the coverage at sizeLimit of the
    // sample's size.
    double lowest = 0.0;
    double highest = 0.0;
};

CoverageReach coverageReach(std::span<const std::uint64_t> counts)
{
    // The profile is built from the summary of the counts, and CoverageAt takes the size as a
    // double, so the limit is converted before it is passed.
    const analysis::HillProfile profile(analysis::Summarize(counts));
    const auto limit = static_cast<double>(sizeLimit(profile.Summary().Isolates));
    return {profile.CoverageAt(1.0), profile.CoverageAt(limit)};
}

// Sums the counts without regard to how many types they span; a sample of all-zero counts gives 0,
// which the callers treat as empty.
std::uint64_t isolatesOf(std::span<const std::uint64_t> counts)
{
    std::uint64_t n = 0;
    for (const std::uint64_t count : counts)
        n += count;
    return n;
}

// The rows of --at-size for a sample or an assemblage of `size` isolates or
// units: the sizes within its reach computed, one block per order, the
// others empty with a note.
template <typename Compute>
SampleResult sizeRows(std::uint64_t size, std::string_view unit, const ModeOptions& options,
                      std::span<const std::string_view> leading, Compute compute)
{
    // Levels past the limit get one note each, however many orders there are. Only the reached
    // levels go to compute, in one call.
    SampleResult result;
    const std::uint64_t limit = sizeLimit(size);
    std::vector<std::uint64_t> reached;
    for (const std::uint64_t level : options.sizes) {
        if (level <= limit)
            reached.push_back(level);
        else
            result.notes.push_back("--at-size: " + std::to_string(level) + " lies past " + std::to_string(limit) + " "
                                   + std::string(unit) + ", the most it can be extrapolated to; its cells are empty");
    }
    // compute must return one row per order and reached level, in this loop's order: all levels of
    // the first order, then the next order. The next index walks those rows as the reached cells
    // come up.
    const std::vector<analysis::HillRow> rows = compute(reached);
    std::size_t next = 0;
    for (const unsigned order : options.orders)
        for (const std::uint64_t level : options.sizes) {
            analysis::HillRow row;
            if (level <= limit) {
                // Example: orders {0,1}, sizes {10,500} and limit 300 give reached {10} and two
                // computed rows. The output is q0/10 computed, q0/500 empty, q1/10 computed,
                // q1/500 empty.
                row = rows[next++];
            } else {
                row.Order = order;
                row.M = static_cast<double>(level);
                row.Reachable = false;
            }
            appendSizeRow(result.rows, row, leading);
        }
    return result;
}

// The note on a level that a sample or an assemblage of `size` (of `unit`s) does not reach.
std::string unreachedCoverage(double asked, CoverageReach reach, std::uint64_t size, std::string_view unit)
{
    // Only called for an unreached level, so anything not above the highest coverage lies below
    // the lowest. The unit is passed singular: "isolate" becomes "isolates" after the
    // extrapolation count and stays "one isolate" for the lower bound.
    return "--at-coverage: " + levelText(asked)
           + (asked > reach.highest ? " lies above " + levelText(reach.highest) + ", its coverage at "
                                          + std::to_string(sizeLimit(size)) + " " + std::string(unit)
                                          + "s, the most it can be extrapolated to"
                                    : " lies below " + levelText(reach.lowest) + ", its coverage at one "
                                          + std::string(unit))
           + "; its cells are empty";
}

analysis::IncidenceHillOptions incidenceOptions(const UnitsInput& assemblage, const ModeOptions& options)
{
    // Unlike hillOptions there is no fifth field; the seed again comes from the assemblage itself.
    return {options.orders, options.variance, options.bootstrap, assemblage.seed};
}

// The coverages an assemblage reaches: at one unit, and extrapolated as far as it may be.
CoverageReach unitsReach(const analysis::IncidenceHillProfile& profile)
{
    // The same reach as coverageReach, measured in sampling units: coverage at one unit and at
    // sizeLimit(Units).
    const auto limit = static_cast<double>(sizeLimit(profile.Summary().Units));
    return {profile.CoverageAt(1.0), profile.CoverageAt(limit)};
}

} // namespace

// Orders are gathered in a local vector and written to options only when every item passes. A
// refused value therefore leaves the earlier orders in place and returns the message instead.
std::optional<std::string> readOrders(const std::string& value, ModeOptions& options)
{
    std::vector<unsigned> orders;
    for (const std::string_view item : commaSeparated(value)) {
        const std::optional<std::uint64_t> order = analysis::ParseCountText(item);
        // An item must parse as a count no larger than MaxHillOrder; the message states that bound
        // as the orders 0, 1 and 2.
        if (!order || *order > analysis::MaxHillOrder)
            return "--orders takes a comma-separated list of the orders 0, 1 and 2, not '" + std::string(item) + "'";
        if (std::find(orders.begin(), orders.end(), *order) != orders.end())
            return "--orders: the order " + std::to_string(*order) + " is given twice";
        orders.push_back(static_cast<unsigned>(*order));
    }
    options.orders = std::move(orders);
    return std::nullopt;
}

std::optional<std::string> readCoverageLevels(const std::string& value, ModeOptions& options)
{
    // Clearing first makes "auto" leave the list empty, and the settle steps read an empty list as
    // asking for the standard coverage.
    options.coverages.clear();
    if (value == "auto")
        return std::nullopt;
    for (const std::string_view item : commaSeparated(value)) {
        double level = 0.0;
        const std::from_chars_result read = std::from_chars(item.data(), item.data() + item.size(), level);
        // The parse must consume the whole item, and std::from_chars accepts neither a leading '+'
        // nor whitespace. The negated range test also refuses NaN, since both comparisons are
        // false for it; 0 and 1 themselves are refused.
        if (read.ec != std::errc() || read.ptr != item.data() + item.size() || !(level > 0.0 && level < 1.0))
            return "--at-coverage takes auto or coverages above 0 and below 1, not '" + std::string(item) + "'";
        options.coverages.push_back(level);
    }
    return std::nullopt;
}

std::optional<std::string> readSizeLevels(const std::string& value, ModeOptions& options)
{
    options.sizes.clear();
    if (value == "auto")
        return std::nullopt;
    for (const std::string_view item : commaSeparated(value)) {
        const std::optional<std::uint64_t> size = analysis::ParseCountText(item);
        // Zero is refused, so every size asks for at least one isolate; "auto" again leaves the
        // list empty for the settle step.
        if (!size || *size == 0)
            return "--at-size takes auto or sizes of 1 isolate and more, not '" + std::string(item) + "'";
        options.sizes.push_back(*size);
    }
    return std::nullopt;
}

// Fixes the coverage levels for all samples at once. It takes the widest reach any usable sample
// has and the smallest standard coverage among them. Levels outside that overall reach are
// refused; levels only some samples miss become notes in hillCoverageRows.
void settleCoverageLevels(std::span<const tables::Sample> samples, bool plainList, ModeOptions& options)
{
    // The lowest and the highest coverage any sample reaches, with the sample.
    std::optional<CoverageReach> reach;
    const tables::Sample* lowestAt = nullptr;
    const tables::Sample* highestAt = nullptr;
    std::optional<double> standard;
    for (const tables::Sample& sample : samples) {
        // A sample past MaxIsolates is left out of the levels; its own run says why.
        if (sample.Total == 0 || sample.Total > analysis::MaxIsolates)
            continue;
        const CoverageReach own = coverageReach(sample.Counts);
        // Example: A reaches [0.2, 0.95] and B reaches [0.1, 0.9]. A sets both bounds first; B
        // then lowers the lowest to 0.1 and the highest stays 0.95, with lowestAt B and highestAt
        // A.
        if (!reach || own.lowest < reach->lowest) {
            lowestAt = &sample;
            reach = CoverageReach{own.lowest, reach ? reach->highest : own.highest};
        }
        // The null test makes the first usable sample also set highestAt, since the branch above
        // has already copied its highest into reach.
        if (own.highest > reach->highest || highestAt == nullptr) {
            highestAt = &sample;
            reach->highest = own.highest;
        }
        const std::vector<std::uint64_t>* counts = &sample.Counts;
        // StandardCoverage takes a span of count vectors; a one-element span over this sample's
        // counts gives its own standard. The smallest across samples becomes the auto level.
        const double doubled = analysis::StandardCoverage(std::span(counts, 1));
        standard = standard ? std::min(*standard, doubled) : doubled;
    }
    // No sample has isolates. Auto then has nothing to standardise on and fails, while given
    // levels pass unchecked here and produce empty rows later.
    if (!reach) {
        if (options.coverages.empty())
            throw std::runtime_error(std::string("--at-coverage auto: ")
                                     + (plainList ? "the list has no isolates" : "no sample has isolates")
                                     + ", so no coverage standardises it");
        return;
    }
    if (options.coverages.empty()) {
        // Without singletons, or with one and no doubletons (no unseen type is
        // estimated), a sample is complete: its coverage is 1 at its own size and past it.
        if (*standard >= 1.0)
            throw std::runtime_error(
                std::string("--at-coverage auto: ")
                + (plainList ? "the list's estimated coverage is 1" : "every sample's estimated coverage is 1")
                + " at twice its isolates (no singletons, or one without doubletons: no"
                  " unseen type is estimated); give levels below 1");
        options.coverages.push_back(*standard);
    }
    for (const double level : options.coverages) {
        const std::string option = "--at-coverage: " + levelText(level);
        // A level just past a bound is kept when NearCoverageLimit counts it as at that bound.
        // Otherwise the message names the sample and size that reach the bound, or only the value
        // for a plain list.
        if (level > reach->highest && !analysis::NearCoverageLimit(level, reach->highest))
            throw std::runtime_error(option + " lies above "
                                     + (plainList ? levelText(reach->highest) + ", the list's coverage at "
                                                        + std::to_string(sizeLimit(highestAt->Total))
                                                        + " isolates, the most it can be extrapolated to"
                                                  : "what any sample reaches extrapolated as far as it may be (at most "
                                                        + levelText(reach->highest) + ", sample "
                                                        + quoted(highestAt->Name) + " at "
                                                        + std::to_string(sizeLimit(highestAt->Total)) + " isolates)"));
        if (level < reach->lowest && !analysis::NearCoverageLimit(level, reach->lowest))
            throw std::runtime_error(option + " lies below "
                                     + (plainList ? levelText(reach->lowest) + ", the list's coverage at one isolate"
                                                  : "every sample's coverage at one isolate (the lowest "
                                                        + levelText(reach->lowest) + ", sample "
                                                        + quoted(lowestAt->Name) + ")"));
    }
}

// Fixes the size levels. The limit comes from the largest usable sample, and the auto size is the
// smallest of the per-sample standard sizes. Sizes past a smaller sample's limit are left to
// sizeRows to note.
void settleSizeLevels(std::span<const tables::Sample> samples, bool plainList, ModeOptions& options)
{
    const tables::Sample* largest = nullptr;
    std::uint64_t standard = 0;
    for (const tables::Sample& sample : samples) {
        if (sample.Total == 0 || sample.Total > analysis::MaxIsolates)
            continue;
        if (largest == nullptr || sample.Total > largest->Total)
            largest = &sample;
        const std::vector<std::uint64_t>* counts = &sample.Counts;
        const std::uint64_t doubled = analysis::StandardSize(std::span(counts, 1));
        // A standard of 0 marks that no sample has been seen yet, since a size level is never 0.
        standard = standard == 0 ? doubled : std::min(standard, doubled);
    }
    // With no usable sample nothing is settled and no error is raised; the runs then return empty
    // results.
    if (largest == nullptr)
        return;
    if (options.sizes.empty())
        options.sizes.push_back(standard);
    const std::uint64_t limit = sizeLimit(largest->Total);
    for (const std::uint64_t size : options.sizes)
        if (size > limit)
            throw std::runtime_error(
                "--at-size: " + std::to_string(size) + " lies past " + std::to_string(limit) + " isolates, the most "
                + (plainList ? "the list's " + std::to_string(largest->Total) + " can be extrapolated to"
                             : "any sample can be extrapolated to (sample " + quoted(largest->Name) + ", "
                                   + std::to_string(largest->Total) + " isolates)"));
}

// The m column holds the size in isolates; the coverage column comes last because size is the
// chosen level here.
std::string hillCurveHeader(std::span<const std::string_view> leading)
{
    return header(leading, "order,m,method,diversity,se,lower,upper,coverage");
}

std::string hillCoverageHeader(std::span<const std::string_view> leading)
{
    return header(leading, "order,coverage,m,method,diversity,se,lower,upper");
}

// Computes at the sample's own points, writes every row and keeps the rows in hill.
SampleResult hillCurveRows(const SampleInput& sample, const ModeOptions& options,
                           std::span<const std::string_view> leading)
{
    SampleResult result;
    result.hill = analysis::HillCurve(sample.counts, sample.points, hillOptions(sample, options));
    for (const analysis::HillRow& row : result.hill)
        appendSizeRow(result.rows, row, leading);
    return result;
}

SampleResult hillSizeRows(const SampleInput& sample, const ModeOptions& options,
                          std::span<const std::string_view> leading)
{
    const std::uint64_t n = isolatesOf(sample.counts);
    // An empty sample gives no rows and no notes, so it adds nothing to the output.
    if (n == 0)
        return {};
    return sizeRows(n, "isolates", options, leading, [&](std::span<const std::uint64_t> reached) {
        return analysis::HillCurve(sample.counts, reached, hillOptions(sample, options));
    });
}

SampleResult hillCoverageRows(const SampleInput& sample, const ModeOptions& options,
                              std::span<const std::string_view> leading)
{
    SampleResult result;
    if (isolatesOf(sample.counts) == 0)
        return result;
    // The rows are computed for all given levels first; unreached ones come back with Reachable
    // false and are noted and left empty.
    const std::vector<analysis::HillRow> rows =
        analysis::HillAtCoverage(sample.counts, options.coverages, hillOptions(sample, options));
    const CoverageReach reach = coverageReach(sample.counts);
    for (std::size_t level = 0; level < options.coverages.size(); ++level) {
        // rows[level] is checked once per level index, so a level gets at most one note however
        // many orders were asked.
        if (rows[level].Reachable)
            continue;
        result.notes.push_back(unreachedCoverage(options.coverages[level], reach, isolatesOf(sample.counts), "isolate"));
    }
    for (const analysis::HillRow& row : rows)
        appendCoverageRow(result.rows, row, leading);
    result.hill = rows;
    return result;
}

std::string incidenceHillCurveHeader(std::span<const std::string_view> leading)
{
    // The incidence form names its size column t, counted in sampling units rather than isolates.
    return header(leading, "order,t,method,diversity,se,lower,upper,coverage");
}

SampleResult incidenceHillCurveRows(const UnitsInput& assemblage, const ModeOptions& options,
                                    std::span<const std::string_view> leading)
{
    SampleResult result;
    // The units are passed separately from the data, alongside the points at which to compute.
    result.hill = analysis::IncidenceHillCurve(assemblage.data, assemblage.points, incidenceOptions(assemblage, options),
                                               assemblage.units);
    for (const analysis::HillRow& row : result.hill)
        appendSizeRow(result.rows, row, leading);
    return result;
}

// Takes the largest assemblage's units as the limit. The auto size is twice the fewest units:
// groups of 5 and 8 units give a standard of 10 and a limit of sizeLimit(8).
void settleIncidenceSizes(std::span<const UnitsLevels> assemblages, ModeOptions& options)
{
    const UnitsLevels* largest = nullptr;
    std::uint64_t standard = 0;
    for (const UnitsLevels& assemblage : assemblages) {
        const std::uint64_t units = assemblage.summary.Units;
        if (largest == nullptr || units > largest->summary.Units)
            largest = &assemblage;
        standard = standard == 0 ? 2 * units : std::min(standard, 2 * units);
    }
    if (largest == nullptr)
        return;
    if (options.sizes.empty())
        options.sizes.push_back(standard);
    const std::uint64_t units = largest->summary.Units;
    const std::uint64_t limit = sizeLimit(units);
    for (const std::uint64_t size : options.sizes)
        if (size > limit)
            throw std::runtime_error(
                "--at-size: " + std::to_string(size) + " lies past " + std::to_string(limit) + " units, the most "
                + (largest->group.empty() ? "the survey's " + std::to_string(units) + " can be extrapolated to"
                                          : "any group can be extrapolated to (group " + quoted(std::string(largest->group))
                                                + ", " + std::to_string(units) + " units)"));
}

// Does for assemblages what settleCoverageLevels does for samples. Here the standard is computed
// directly as the coverage at twice the units, through each assemblage's profile.
void settleIncidenceCoverages(std::span<const UnitsLevels> assemblages, ModeOptions& options)
{
    // The lowest and the highest coverage any assemblage reaches, with the
    // assemblage; one where nothing was found reaches none.
    std::optional<CoverageReach> reach;
    const UnitsLevels* lowestAt = nullptr;
    const UnitsLevels* highestAt = nullptr;
    std::optional<double> standard;
    for (const UnitsLevels& assemblage : assemblages) {
        // An assemblage with no incidences reaches no coverage and takes no part in the bounds or
        // the standard.
        if (assemblage.summary.Incidences == 0)
            continue;
        const analysis::IncidenceHillProfile profile(assemblage.summary);
        const CoverageReach own = unitsReach(profile);
        // On the first usable assemblage lowestAt is null, so reach is set before the next test
        // reads it.
        if (lowestAt == nullptr || own.lowest < reach->lowest) {
            lowestAt = &assemblage;
            reach = CoverageReach{own.lowest, reach ? reach->highest : own.highest};
        }
        if (highestAt == nullptr || own.highest > reach->highest) {
            highestAt = &assemblage;
            reach->highest = own.highest;
        }
        const double doubled = profile.CoverageAt(2.0 * static_cast<double>(assemblage.summary.Units));
        standard = standard ? std::min(*standard, doubled) : doubled;
    }
    if (!reach) {
        if (options.coverages.empty())
            throw std::runtime_error(
                "--at-coverage auto: nothing was found in any unit, so no coverage standardises it");
        return;
    }
    // Whether the messages speak of the survey or of groups is read from the assemblage with the
    // lowest coverage.
    const bool survey = lowestAt->group.empty();
    if (options.coverages.empty()) {
        // Without uniques, or with one and no duplicates (no unseen type is
        // estimated), an assemblage is complete: its coverage is 1 at T and past it.
        if (*standard >= 1.0)
            throw std::runtime_error(
                std::string("--at-coverage auto: ")
                + (survey ? "the survey's estimated coverage is 1" : "every group's estimated coverage is 1")
                + " at twice its units (no type found in one unit only, or one without a type"
                  " found in two: no unseen type is estimated); give levels below 1");
        options.coverages.push_back(*standard);
    }
    for (const double level : options.coverages) {
        const std::string option = "--at-coverage: " + levelText(level);
        // Used in the message only: the unit count at which the highest coverage is reached.
        const std::string highestUnits = std::to_string(sizeLimit(highestAt->summary.Units));
        if (level > reach->highest && !analysis::NearCoverageLimit(level, reach->highest))
            throw std::runtime_error(
                option + " lies above "
                + (survey
                       ? levelText(reach->highest) + ", the survey's coverage at " + highestUnits
                             + " units, the most it can be extrapolated to"
                       : "what any group reaches extrapolated as far as it may be (at most " + levelText(reach->highest)
                             + ", group " + quoted(std::string(highestAt->group)) + " at " + highestUnits + " units)"));
        if (level < reach->lowest && !analysis::NearCoverageLimit(level, reach->lowest))
            throw std::runtime_error(option + " lies below "
                                     + (survey ? levelText(reach->lowest) + ", the survey's coverage at one unit"
                                               : "every group's coverage at one unit (the lowest "
                                                     + levelText(reach->lowest) + ", group "
                                                     + quoted(std::string(lowestAt->group)) + ")"));
    }
}

// The same column order as hillCoverageHeader, with t in place of m.
std::string incidenceHillCoverageHeader(std::span<const std::string_view> leading)
{
    return header(leading, "order,coverage,t,method,diversity,se,lower,upper");
}

SampleResult incidenceHillSizeRows(const UnitsInput& assemblage, const ModeOptions& options,
                                   std::span<const std::string_view> leading)
{
    // An assemblage of zero units has a limit of 0, so every size level gets a note and empty
    // cells.
    return sizeRows(assemblage.data.Units, "units", options, leading, [&](std::span<const std::uint64_t> reached) {
        return analysis::IncidenceHillCurve(assemblage.data, reached, incidenceOptions(assemblage, options),
                                            assemblage.units);
    });
}

SampleResult incidenceHillCoverageRows(const UnitsInput& assemblage, const ModeOptions& options,
                                       std::span<const std::string_view> leading)
{
    SampleResult result;
    // The rows are computed before the reach is known; the summary below decides only the notes.
    result.hill = analysis::IncidenceHillAtCoverage(assemblage.data, options.coverages,
                                                    incidenceOptions(assemblage, options));
    const analysis::IncidenceHillProfile profile(analysis::SummarizeIncidence(assemblage.data));
    // When nothing was found, one note stands for all levels instead of one note per level.
    if (profile.Summary().Incidences == 0) {
        if (!options.coverages.empty())
            result.notes.push_back("--at-coverage: nothing was found in its units, so it reaches no coverage; its "
                                   "cells are empty");
    } else {
        const CoverageReach reach = unitsReach(profile);
        for (std::size_t level = 0; level < options.coverages.size(); ++level)
            if (!result.hill[level].Reachable)
                result.notes.push_back(unreachedCoverage(options.coverages[level], reach, profile.Summary().Units, "unit"));
    }
    for (const analysis::HillRow& row : result.hill)
        appendCoverageRow(result.rows, row, leading);
    return result;
}

void appendHillEstimateRows(std::string& out, const SampleInput& sample, const ModeOptions& options,
                            std::span<const std::string_view> leading)
{
    // Works on a copy with orders fixed to 1 and 2, so the estimate rows ignore --orders; order 1
    // is named shannon and any other order simpson.
    ModeOptions higher = options;
    higher.orders = {1, 2};
    for (const analysis::HillEstimate& estimate : analysis::HillEstimates(sample.counts, hillOptions(sample, higher))) {
        const std::string_view name = estimate.Order == 1 ? "shannon" : "simpson";
        appendLeading(out, leading);
        out += name;
        // The observed row gives the observed value and then three empty cells. That keeps it as
        // wide as the estimate row below, which holds estimate, se, lower and upper.
        out += "_observed";
        appendOptional(out, estimate.Observed);
        out += ",,,\n";
        appendLeading(out, leading);
        out += name;
        for (const std::optional<double>& value : {estimate.Estimate, estimate.Se, estimate.Lower, estimate.Upper})
            appendOptional(out, value);
        out += '\n';
    }
}

} // namespace moskelt::cli
