// Every option beside every mode, read in-process from one table: per mode
// the options it takes, each of which is honoured, and every other option,
// which is refused as a usage error naming it.
#include "cli/curve_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace moskelt::cli {
namespace {

using Check = std::function<bool(const CurveOptions&)>;

// How the table gives an option, and how a run shows it was taken.
struct OptionUse {
    std::vector<std::string> arguments;
    Check honoured; // nullptr: a flag that only chooses or keeps the mode
};

std::map<std::string, OptionUse> optionUses(bool incidence)
{
    return {
        {"repetitions",
         {{"-r", "3"},
          [](const CurveOptions& o) {
              return o.repetitionsText == "3"
                     && (o.mode->repetitionsCount.empty() || o.modeOptions.request.Repetitions == 3);
          }}},
        {"seed", {{"-s", "7"}, [](const CurveOptions& o) { return o.seedText == "7"; }}},
        {"randomize", {{"--randomize"}, [](const CurveOptions& o) { return o.randomize; }}},
        {"output", {{"-o", "out.csv"}, [](const CurveOptions& o) { return o.outputPath == "out.csv"; }}},
        {"plot", {{"--plot", "p.svg"}, [](const CurveOptions& o) { return o.plotPath == "p.svg"; }}},
        {"plot-coverage",
         {{"--plot-coverage", "c.svg"}, [](const CurveOptions& o) { return o.coveragePlotPath == "c.svg"; }}},
        // The look of the pictures goes with a picture: each is given with --plot.
        {"plot-size",
         {{"--plot-size", "120x80.5", "--plot", "p.svg"},
          [](const CurveOptions& o) {
              return o.pictures.look.widthMillimetres == 120 && o.pictures.look.heightMillimetres == 80.5;
          }}},
        {"plot-log-size",
         {{"--plot-log-size", "--plot", "p.svg"},
          [](const CurveOptions& o) { return o.pictures.look.logarithmicSize; }}},
        {"unit", {{"--unit", "reads", "--plot", "p.svg"}, [](const CurveOptions& o) { return o.pictures.look.reads; }}},
        {"colour-by-group",
         {{"--colour-by-group", "g.csv", "--plot", "p.svg"},
          [](const CurveOptions& o) { return o.pictures.colourGroupsPath == "g.csv"; }}},
        {"model",
         {{"-m", incidence ? "units" : "isolates"},
          [incidence](const CurveOptions& o) {
              return incidence ? o.modeOptions.unitsModel
                               : o.modeOptions.request.Model == analysis::DrawModel::Isolates;
          }}},
        {"exact", {{"--exact"}, nullptr}},
        {"variance",
         {{"--variance", "conditional"},
          [](const CurveOptions& o) { return o.modeOptions.request.Variance == analysis::Variance::Conditional; }}},
        {"extrapolate",
         {{"--extrapolate", "4"}, [](const CurveOptions& o) { return o.modeOptions.request.Extrapolate.Past == 4; }}},
        {"points",
         {{"-p", "2"},
          [](const CurveOptions& o) { return o.modeOptions.request.Points.Listed == std::vector<std::uint64_t>{2}; }}},
        {"estimate", {{"-e"}, nullptr}},
        {"bootstrap", {{"-b", "5"}, [](const CurveOptions& o) { return o.modeOptions.request.Bootstrap == 5; }}},
        {"orders",
         {{"--orders", "1"},
          [](const CurveOptions& o) { return o.modeOptions.request.Orders == std::vector<unsigned>{1}; }}},
        {"coverage-band",
         {{"--coverage-band"}, [](const CurveOptions& o) { return o.modeOptions.request.CoverageBand; }}},
        {"at-coverage",
         {{"--at-coverage", "0.5"},
          [](const CurveOptions& o) { return o.modeOptions.request.Coverages == std::vector<double>{0.5}; }}},
        {"at-size",
         {{"--at-size", "5"},
          [](const CurveOptions& o) { return o.modeOptions.request.Sizes == std::vector<std::uint64_t>{5}; }}},
        {"subsample", {{"--subsample", "10"}, [](const CurveOptions& o) { return o.modeOptions.subsample == 10; }}},
        {"summary", {{"--summary"}, nullptr}},
        {"estimator-se",
         {{"--estimator-se", "bootstrap"},
          [](const CurveOptions& o) { return o.modeOptions.request.SeOfEstimators == api::EstimatorSe::Bootstrap; }}},
        {"profile",
         {{"--profile", "0.5,2"},
          [](const CurveOptions& o) {
              return o.modeOptions.request.ProfileOrders == std::vector<double>{0.5, 2.0};
          }}},
        {"incidence", {{"--incidence"}, nullptr}},
        {"incidence-frequencies",
         {{"--incidence-frequencies"}, [](const CurveOptions& o) { return o.modeOptions.frequencyList; }}},
        {"groups", {{"--groups", "g.csv"}, [](const CurveOptions& o) { return o.modeOptions.groupsPath == "g.csv"; }}},
        {"table", {{"--table"}, [](const CurveOptions& o) { return o.table.enabled; }}},
        {"sample",
         {{"--sample", "A"},
          [](const CurveOptions& o) { return o.table.sampleNames == std::vector<std::string>{"A"}; }}},
        {"samples",
         {{"--samples", "2-3"},
          [](const CurveOptions& o) { return o.table.positions && o.table.positions->From == 2; }}},
        {"samples-in",
         {{"--samples-in", "rows"},
          [](const CurveOptions& o) { return o.table.read.Orientation == tables::SamplesIn::Rows; }}},
        {"delimiter",
         {{"--delimiter", "semicolon"}, [](const CurveOptions& o) { return o.table.read.Delimiter == ';'; }}},
        {"label", {{"--label", "0.03"}, [](const CurveOptions& o) { return o.table.read.Label == "0.03"; }}},
        {"threads", {{"--threads", "2"}, [](const CurveOptions& o) { return o.table.threads == 2; }}},
        {"notes", {{"--notes", "n.txt"}, [](const CurveOptions& o) { return o.table.notesPath == "n.txt"; }}},
    };
}

// The options that choose a mode: given beside another mode, they may choose
// a different one.
const std::set<std::string> Choosing = {"exact",
                                        "extrapolate",
                                        "model",
                                        "points",
                                        "estimate",
                                        "orders",
                                        "at-coverage",
                                        "at-size",
                                        "subsample",
                                        "summary",
                                        "profile",
                                        "incidence",
                                        "incidence-frequencies"};

const std::string TableOptions = " table sample samples samples-in delimiter label threads notes";
// What the modes that draw curves against size take for their pictures.
const std::string Pictures = " plot plot-coverage plot-size plot-log-size unit colour-by-group";
const std::string UnitsPictures = " plot plot-coverage plot-size plot-log-size";

struct ModeRow {
    std::string mode;
    std::vector<std::string> arguments;               // choose it; the input comes last
    std::string accepts;                              // besides -o, -s and --randomize, which every mode takes
    std::map<std::string, std::string> switches = {}; // options that choose another mode that takes them
    std::map<std::string, std::string> refusals = {}; // refusals that say more than that the mode takes none
};

std::set<std::string> words(const std::string& text)
{
    std::set<std::string> all;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t space = text.find(' ', from);
        const std::size_t end = space == std::string::npos ? text.size() : space;
        if (end > from)
            all.insert(text.substr(from, end - from));
        from = end + 1;
    }
    return all;
}

// What a refusal may call an option: its long or short name, or for an
// option that chooses a mode, that mode.
std::vector<std::string> namesOf(const std::string& option)
{
    static const std::map<std::string, std::vector<std::string>> others = {
        {"repetitions", {"-r"}},
        {"seed", {"-s"}},
        {"output", {"-o"}},
        {"model", {"-m"}},
        {"points", {"-p", "--model"}},
        {"estimate", {"-e"}},
        {"bootstrap", {"-b"}},
        {"extrapolate", {"--exact"}},
        {"groups", {"--incidence"}},
        {"incidence-frequencies", {"--incidence"}},
    };
    std::vector<std::string> names{"--" + option};
    if (const auto more = others.find(option); more != others.end())
        names.insert(names.end(), more->second.begin(), more->second.end());
    return names;
}

bool namesIt(const std::string& message, const std::string& option)
{
    for (const std::string& name : namesOf(option))
        if (message.find(name) != std::string::npos)
            return true;
    return false;
}

std::string shown(const std::string& option)
{
    if (option == "repetitions")
        return "-r";
    if (option == "seed")
        return "-s";
    if (option == "output")
        return "-o";
    return "--" + option;
}

TEST(CurveModeOptions, EachModeTakesItsOptionsAndRefusesEveryOther)
{
    const std::string window = "the window's calculation (no mode option)";
    const ModeRow rows[] = {
        {window,
         {"l.txt"},
         "repetitions plot plot-coverage plot-size plot-log-size table",
         {{"table", "--exact"},
          {"exact", "--exact"},
          {"extrapolate", "--exact"},
          {"model", "--model"},
          {"points", "--model"},
          {"estimate", "--estimate"},
          {"orders", "--orders"},
          {"at-coverage", "--at-coverage"},
          {"at-size", "--at-size"},
          {"summary", "--summary"},
          {"profile", "--profile"},
          {"incidence-frequencies", "--incidence --exact"}}},
        {"--exact",
         {"--exact", "s.csv"},
         "conf exact extrapolate variance points groups" + Pictures + TableOptions,
         {{"orders", "--orders"},
          {"incidence", "--incidence --exact"},
          {"incidence-frequencies", "--incidence --exact"}},
         {{"bootstrap", "--exact takes --bootstrap only with --extrapolate"}}},
        {"--exact",
         {"--extrapolate", "4", "s.csv"},
         "conf exact bootstrap variance points groups" + Pictures + TableOptions,
         {{"orders", "--orders"},
          {"incidence", "--incidence --exact"},
          {"incidence-frequencies", "--incidence --exact"}}},
        {"--model", {"-m", "isolates", "s.csv"}, "points repetitions groups" + Pictures + TableOptions},
        {"--estimate",
         {"-e", "s.csv"},
         "conf estimate bootstrap estimator-se groups" + TableOptions,
         {{"subsample", "--subsample --estimate"},
          {"incidence", "--incidence --estimate"},
          {"incidence-frequencies", "--incidence --estimate"}}},
        {"--orders",
         {"--orders", "0", "s.csv"},
         "conf coverage-band exact extrapolate variance points bootstrap groups" + Pictures + TableOptions,
         {{"incidence", "--incidence --orders"},
          {"incidence-frequencies", "--incidence --orders"},
          {"at-coverage", "--at-coverage"},
          {"at-size", "--at-size"}}},
        {"--orders",
         {"--orders", "0", "--extrapolate", "4", "s.csv"},
         "conf coverage-band exact variance points bootstrap groups" + Pictures + TableOptions,
         {{"incidence", "--incidence --orders"}, {"incidence-frequencies", "--incidence --orders"}}},
        {"--at-coverage",
         {"--at-coverage", "0.9", "s.csv"},
         "conf orders bootstrap groups plot plot-size unit colour-by-group" + TableOptions,
         {{"incidence", "--incidence --at-coverage"}, {"incidence-frequencies", "--incidence --at-coverage"}}},
        {"--at-size",
         {"--at-size", "3", "s.csv"},
         "conf orders bootstrap variance groups" + TableOptions,
         {{"incidence", "--incidence --at-size"}, {"incidence-frequencies", "--incidence --at-size"}}},
        {"--subsample", {"--subsample", "10", "s.csv"}, TableOptions, {{"estimate", "--subsample --estimate"}}},
        {"--subsample --estimate", {"--subsample", "10", "-e", "s.csv"}, "estimate repetitions" + TableOptions},
        {"--incidence --exact",
         {"--incidence", "s.csv"},
         "conf incidence incidence-frequencies groups exact extrapolate variance points" + UnitsPictures + TableOptions,
         {{"estimate", "--incidence --estimate"},
          {"orders", "--incidence --orders"},
          {"at-coverage", "--incidence --at-coverage"},
          {"at-size", "--incidence --at-size"},
          {"summary", "--incidence --summary"},
          {"profile", "--incidence --profile"},
          {"model", "--incidence --model units"}},
         {{"bootstrap", "--incidence --exact takes --bootstrap only with --extrapolate"}}},
        {"--incidence --estimate",
         {"--incidence", "-e", "s.csv"},
         "conf incidence incidence-frequencies groups estimate estimator-se" + TableOptions,
         {{"points", "--incidence --estimate --points"}},
         {{"bootstrap", "--incidence --estimate takes --bootstrap only with --estimator-se"}}},
        {"--incidence --estimate --points",
         {"--incidence", "-e", "-p", "3", "s.csv"},
         // -p chooses it: given again, it is refused as given twice.
         "incidence groups estimate repetitions" + TableOptions},
        {"--incidence --model units",
         {"--incidence", "-m", "units", "s.csv"},
         "incidence groups points repetitions" + UnitsPictures + TableOptions},
        {"--incidence --orders",
         {"--incidence", "--orders", "1", "s.csv"},
         "conf coverage-band incidence incidence-frequencies groups exact extrapolate variance points bootstrap"
             + UnitsPictures + TableOptions,
         {{"at-coverage", "--incidence --at-coverage"}, {"at-size", "--incidence --at-size"}}},
        {"--incidence --at-coverage",
         {"--incidence", "--at-coverage", "0.9", "s.csv"},
         "conf incidence incidence-frequencies groups orders bootstrap plot plot-size" + TableOptions},
        {"--incidence --at-size",
         {"--incidence", "--at-size", "3", "s.csv"},
         "conf incidence incidence-frequencies groups orders bootstrap variance" + TableOptions},
        {"--summary",
         {"--summary", "s.csv"},
         "summary groups" + TableOptions,
         {{"incidence", "--incidence --summary"}, {"incidence-frequencies", "--incidence --summary"}}},
        {"--profile",
         {"--profile", "auto", "s.csv"},
         "conf bootstrap groups plot plot-size colour-by-group" + TableOptions,
         {{"incidence", "--incidence --profile"}, {"incidence-frequencies", "--incidence --profile"}}},
        {"--incidence --summary",
         {"--incidence", "--summary", "s.csv"},
         "incidence incidence-frequencies groups summary" + TableOptions},
        {"--incidence --profile",
         {"--incidence", "--profile", "auto", "s.csv"},
         "conf incidence incidence-frequencies groups bootstrap plot plot-size" + TableOptions},
    };
    for (const ModeRow& row : rows) {
        const bool incidence = row.mode.starts_with("--incidence");
        const std::set<std::string> accepted = words(row.accepts + " output seed randomize");
        for (const auto& [option, use] : optionUses(incidence)) {
            std::vector<std::string> arguments(row.arguments.begin(), row.arguments.end() - 1);
            arguments.insert(arguments.end(), use.arguments.begin(), use.arguments.end());
            arguments.push_back(row.arguments.back());
            const std::string what = row.mode + " beside " + shown(option);
            const ParsedCommandLine parsed = parseCommandLine(arguments);
            const auto switched = row.switches.find(option);
            if (accepted.contains(option) || switched != row.switches.end()) {
                if (parsed.action != ParsedCommandLine::Action::Run) {
                    ADD_FAILURE() << what << ": " << parsed.text;
                    continue;
                }
                EXPECT_EQ(parsed.options.mode->name, switched == row.switches.end() ? row.mode : switched->second)
                    << what;
                if (use.honoured) {
                    EXPECT_TRUE(use.honoured(parsed.options)) << what << " is not honoured";
                }
                continue;
            }
            if (parsed.action != ParsedCommandLine::Action::UsageError) {
                ADD_FAILURE() << what << " runs as " << parsed.options.mode->name;
                continue;
            }
            EXPECT_EQ(parsed.text.find('\n'), std::string::npos) << what << ": " << parsed.text;
            EXPECT_TRUE(namesIt(parsed.text, option)) << what << ": " << parsed.text;
            if (!Choosing.contains(option) && row.mode != window) {
                const auto why = row.refusals.find(option);
                EXPECT_EQ(parsed.text,
                          why != row.refusals.end() ? why->second : row.mode + " takes no " + shown(option))
                    << what;
            }
        }
    }
}

} // namespace
} // namespace moskelt::cli
