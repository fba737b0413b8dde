// The list of modes: what chooses each, what each accepts, how it runs.
#include "cli/curve_modes.h"

#include <algorithm>
#include <stdexcept>

namespace moskelt::cli {

namespace {

using api::Computation;

// --groups alone pools a table's samples; beside one of these it groups units.
const std::vector<std::string_view> Incidence = {"incidence", "incidence-frequencies"};

// What the modes that draw curves against size take for their pictures:
// units' and samples' alike, and samples' besides.
const std::vector<Accepted> SizePictures = {{"plot"}, {"plot-coverage"}, {"plot-size"}, {"plot-log-size"}};
const std::vector<Accepted> SamplePictures = {{"unit"}, {"colour-by-group"}};
// What the Hill numbers' curves against size take, of units and samples alike.
const std::vector<Accepted> HillCurves = {{"orders"},   {"coverage-band"}, {"exact"},    {"extrapolate"},
                                          {"variance"}, {"points"},        {"bootstrap"}};

std::vector<Accepted> joined(std::vector<Accepted> first, std::initializer_list<std::vector<Accepted>> more)
{
    for (const std::vector<Accepted>& part : more)
        first.insert(first.end(), part.begin(), part.end());
    return first;
}

// The first that the options choose is the mode.
const CurveMode Modes[] = {
    {.name = "--incidence --summary",
     .chosenByAll = {"summary"},
     .chosenByAny = Incidence,
     .run = RunKind::Units,
     .computation = Computation::Summary,
     .accepts = {{"incidence"}, {"incidence-frequencies"}, {"groups"}, {"summary"}},
     .columns = Columns::IncidenceSummary},
    {.name = "--incidence --profile",
     .chosenByAll = {"profile"},
     .chosenByAny = Incidence,
     .run = RunKind::Units,
     .computation = Computation::Profile,
     .accepts = {{"conf"},
                 {"incidence"},
                 {"incidence-frequencies"},
                 {"groups"},
                 {"profile"},
                 {"bootstrap"},
                 {"plot"},
                 {"plot-size"}},
     .columns = Columns::Profile,
     .picture = CurvePicture::Profile},
    // Each estimator's mean and SD as units accumulate, over -r random orders
    // of the units (100 by default, as vegan's poolaccum takes).
    {.name = "--incidence --estimate --points",
     .chosenByAll = {"estimate", "points"},
     .chosenByAny = Incidence,
     .run = RunKind::Units,
     .computation = Computation::EstimatorAccumulation,
     // A frequency list holds only the units' counts, not the units to order.
     .accepts = {{"incidence"}, {"groups"}, {"estimate"}, {"points"}, {"repetitions"}},
     .columns = Columns::Accumulation,
     .repetitionsCount = "random orders",
     .repetitionsOf = "--incidence --estimate --points",
     .repetitionsDefault = "100"},
    {.name = "--incidence --estimate",
     .chosenByAll = {"estimate"},
     .chosenByAny = Incidence,
     .run = RunKind::Units,
     .computation = Computation::Estimators,
     .accepts = {{"conf"},
                 {"incidence"},
                 {"incidence-frequencies"},
                 {"groups"},
                 {"estimate"},
                 {"estimator-se"},
                 {"bootstrap", "estimator-se"}},
     .columns = Columns::Estimators},
    {.name = "--incidence --model units",
     .chosenByAll = {"model"},
     .chosenByAny = Incidence,
     .run = RunKind::Units,
     .computation = Computation::SimulatedCurve,
     // A frequency list holds only the units' counts, not the units to draw.
     .accepts = joined({{"incidence"}, {"groups"}, {"model"}, {"points"}, {"repetitions"}}, {SizePictures}),
     .columns = Columns::IncidenceCurve,
     .picture = CurvePicture::Simulated,
     .repetitionsCount = "repetitions",
     .repetitionsOf = "a simulation"},
    {.name = "--incidence --at-coverage",
     .chosenByAll = {"at-coverage"},
     .chosenByAny = Incidence,
     .run = RunKind::Units,
     .computation = Computation::HillAtCoverage,
     .accepts = {{"conf"},
                 {"incidence"},
                 {"incidence-frequencies"},
                 {"groups"},
                 {"at-coverage"},
                 {"orders"},
                 {"bootstrap"},
                 {"plot"},
                 {"plot-size"}},
     .columns = Columns::IncidenceHillCoverages,
     .picture = CurvePicture::HillCoverages},
    {.name = "--incidence --at-size",
     .chosenByAll = {"at-size"},
     .chosenByAny = Incidence,
     .run = RunKind::Units,
     .computation = Computation::HillAtSize,
     .accepts = {{"conf"},
                 {"incidence"},
                 {"incidence-frequencies"},
                 {"groups"},
                 {"at-size"},
                 {"orders"},
                 {"bootstrap"},
                 {"variance"}},
     .columns = Columns::IncidenceHillSizes},
    {.name = "--incidence --orders",
     .chosenByAll = {"orders"},
     .chosenByAny = Incidence,
     .run = RunKind::Units,
     .computation = Computation::HillCurve,
     .accepts = joined({{"conf"}, {"incidence"}, {"incidence-frequencies"}, {"groups"}}, {HillCurves, SizePictures}),
     .columns = Columns::IncidenceHillSizes,
     .picture = CurvePicture::HillSizes},
    {.name = "--incidence --exact",
     .chosenByAny = Incidence,
     .run = RunKind::Units,
     .computation = Computation::ExactCurve,
     .accepts = joined({{"conf"},
                        {"incidence"},
                        {"incidence-frequencies"},
                        {"groups"},
                        {"exact"},
                        {"extrapolate"},
                        {"variance"},
                        {"points"},
                        {"bootstrap", "extrapolate"}},
                       {SizePictures}),
     .columns = Columns::IncidenceCurve,
     .picture = CurvePicture::Exact},
    // Each sample's estimators at DEPTH, averaged over -r draws, as the
    // rarefaction tool kits report them.
    {.name = "--subsample --estimate",
     .chosenByAll = {"subsample", "estimate"},
     .computation = Computation::SubsampleEstimators,
     .accepts = {{"subsample"}, {"estimate"}, {"repetitions"}},
     .columns = Columns::SubsampleEstimators,
     .repetitionsCount = "draws",
     .repetitionsOf = "--subsample --estimate"},
    {.name = "--subsample", .chosenByAll = {"subsample"}, .run = RunKind::RarefiedTable, .accepts = {{"subsample"}}},
    {.name = "--summary",
     .chosenByAll = {"summary"},
     .computation = Computation::Summary,
     .accepts = {{"summary"}, {"groups"}},
     .columns = Columns::Summary},
    {.name = "--profile",
     .chosenByAll = {"profile"},
     .computation = Computation::Profile,
     .accepts = {{"conf"}, {"profile"}, {"bootstrap"}, {"groups"}, {"plot"}, {"plot-size"}, {"colour-by-group"}},
     .columns = Columns::Profile,
     .picture = CurvePicture::Profile},
    {.name = "--estimate",
     .chosenByAll = {"estimate"},
     .computation = Computation::Estimators,
     .accepts = {{"conf"}, {"estimate"}, {"bootstrap"}, {"estimator-se"}, {"groups"}},
     .columns = Columns::Estimators},
    {.name = "--at-coverage",
     .chosenByAll = {"at-coverage"},
     .computation = Computation::HillAtCoverage,
     .accepts = {{"conf"},
                 {"at-coverage"},
                 {"orders"},
                 {"bootstrap"},
                 {"groups"},
                 {"plot"},
                 {"plot-size"},
                 {"unit"},
                 {"colour-by-group"}},
     .columns = Columns::HillCoverages,
     .picture = CurvePicture::HillCoverages},
    {.name = "--at-size",
     .chosenByAll = {"at-size"},
     .computation = Computation::HillAtSize,
     .accepts = {{"conf"}, {"at-size"}, {"orders"}, {"bootstrap"}, {"variance"}, {"groups"}},
     .columns = Columns::HillSizes},
    {.name = "--orders",
     .chosenByAll = {"orders"},
     .computation = Computation::HillCurve,
     .accepts = joined({{"conf"}}, {HillCurves, {{"groups"}}, SizePictures, SamplePictures}),
     .columns = Columns::HillSizes,
     .picture = CurvePicture::HillSizes},
    {.name = "--exact",
     .chosenByAny = {"exact", "extrapolate"},
     .computation = Computation::ExactCurve,
     .accepts = joined(
         {{"conf"}, {"exact"}, {"extrapolate"}, {"variance"}, {"points"}, {"bootstrap", "extrapolate"}, {"groups"}},
         {SizePictures, SamplePictures}),
     .columns = Columns::Curve,
     .picture = CurvePicture::Exact},
    {.name = "--model",
     .chosenByAny = {"model", "points"},
     .computation = Computation::SimulatedCurve,
     .accepts = joined({{"model"}, {"points"}, {"repetitions"}, {"groups"}}, {SizePictures, SamplePictures}),
     .columns = Columns::Curve,
     .picture = CurvePicture::Simulated,
     .repetitionsCount = "repetitions",
     .repetitionsOf = "a simulation"},
    // No mode option: the window's calculation, its result lines byte for
    // byte. A table has no result lines of the window's; it gets the exact curve.
    {.name = "the window's calculation (no mode option)",
     .run = RunKind::WindowCalculation,
     .accepts = joined({{"repetitions"}}, {SizePictures}),
     .picture = CurvePicture::WindowRuns,
     .onTable = "--exact"},
};

const std::string_view EveryMode[] = {"output", "seed", "randomize", "help", "version"};
const std::string_view TableOptions[] = {"table",     "sample", "samples", "samples-in",
                                         "delimiter", "label",  "threads", "notes"};

bool chooses(const CurveMode& mode, const ParsedArguments& given)
{
    const auto isSet = [&given](std::string_view name) { return given.isSet(name); };
    return std::all_of(mode.chosenByAll.begin(), mode.chosenByAll.end(), isSet)
           && (mode.chosenByAny.empty() || std::any_of(mode.chosenByAny.begin(), mode.chosenByAny.end(), isSet));
}

// "-r" for the options whose short name the messages have always used.
std::string optionName(std::string_view longName)
{
    for (const auto& [shortName, name] : {std::pair{"-r", "repetitions"}, {"-s", "seed"}, {"-o", "output"}})
        if (longName == name)
            return shortName;
    return "--" + std::string(longName);
}

} // namespace

std::span<const CurveMode> curveModes()
{
    return Modes;
}

const CurveMode& chooseMode(const ParsedArguments& given)
{
    for (const CurveMode& mode : Modes)
        if (chooses(mode, given))
            return mode;
    return Modes[std::size(Modes) - 1];
}

const CurveMode& modeNamed(std::string_view name)
{
    for (const CurveMode& mode : Modes)
        if (mode.name == name)
            return mode;
    throw std::logic_error("no mode " + std::string(name));
}

bool modeTakes(const CurveMode& mode, std::string_view option)
{
    return std::any_of(mode.accepts.begin(), mode.accepts.end(),
                       [option](const Accepted& accepted) { return accepted.option == option; });
}

std::span<const std::string_view> optionsOfRun(RunKind)
{
    // A list refuses them with the word that they go with a table; a table
    // runs the window's calculation as --exact.
    return TableOptions;
}

std::optional<std::string> optionRefusal(const ParsedArguments& given, const CurveMode& mode, std::string_view asMode)
{
    const std::span<const std::string_view> ofRun = optionsOfRun(mode.run);
    for (const std::string_view option : given.names()) {
        if (std::find(std::begin(EveryMode), std::end(EveryMode), option) != std::end(EveryMode)
            || std::find(ofRun.begin(), ofRun.end(), option) != ofRun.end())
            continue;
        const auto accepted = std::find_if(mode.accepts.begin(), mode.accepts.end(),
                                           [option](const Accepted& a) { return a.option == option; });
        if (accepted == mode.accepts.end())
            return std::string(asMode) + " takes no " + optionName(option);
        if (!accepted->onlyWith.empty() && !given.isSet(accepted->onlyWith))
            return std::string(asMode) + " takes " + optionName(option) + " only with "
                   + optionName(accepted->onlyWith);
    }
    return std::nullopt;
}

} // namespace moskelt::cli
