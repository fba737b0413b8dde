// moskelt-curve's command line read in-process: which mode and values a list
// of arguments plans, and which lists are refused with which message.
#include "cli/curve_options.h"

#include "engine/parse_int_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace moskelt::cli {
namespace {

ParsedCommandLine parse(const std::vector<std::string>& arguments)
{
    return parseCommandLine(arguments);
}

TEST(CurveCommandLine, PlansTheModeTheOptionsChoose)
{
    struct Case {
        const char* behaviour;
        std::vector<std::string> arguments;
        std::string_view mode;
        bool table;
    };
    const Case cases[] = {
        {"no mode option: the window's calculation",
         {"-r", "5", "soil.txt"},
         "the window's calculation (no mode option)",
         false},
        {"--exact", {"--exact"}, "--exact", false},
        {"--extrapolate implies --exact", {"--extrapolate", "20"}, "--exact", false},
        {"--points alone simulates", {"-p", "all"}, "--model", false},
        {"--model", {"-m", "isolates", "-r", "7"}, "--model", false},
        {"--estimate", {"-e"}, "--estimate", false},
        {"a table's ending", {"study.CSV"}, "--exact", true},
        {"--table without a mode gets the exact curve", {"--table", "study.txt"}, "--exact", true},
        {"a table with a mode", {"--model", "types", "study.biom"}, "--model", true},
        {"after --, a name that looks like an option",
         {"--", "--exact"},
         "the window's calculation (no mode option)",
         false},
        {"--orders implies --exact", {"--orders", "0,1,2"}, "--orders", false},
        {"--orders with --exact and --extrapolate",
         {"--exact", "--orders", "1", "--extrapolate", "9", "-b", "5"},
         "--orders",
         false},
        {"--orders picks the orders of --at-coverage",
         {"--orders", "2", "--at-coverage", "auto"},
         "--at-coverage",
         false},
        {"--at-size on a table", {"--at-size", "50", "--variance", "conditional", "study.csv"}, "--at-size", true},
        {"--estimate takes the bootstrap of its Hill rows", {"-e", "-b", "50", "-s", "3"}, "--estimate", false},
        {"--subsample writes the table", {"--subsample", "100", "study.csv"}, "--subsample", true},
        {"--subsample with --estimate",
         {"--subsample", "100", "-e", "-r", "5", "study.csv"},
         "--subsample --estimate",
         true},
        {"--incidence alone gets the exact curve", {"--incidence", "s.csv"}, "--incidence --exact", true},
        {"--incidence with --extrapolate and its band",
         {"--incidence", "--extrapolate", "8", "-b", "50", "--variance", "conditional", "s.csv"},
         "--incidence --exact",
         true},
        {"--incidence --model units",
         {"--incidence", "-m", "units", "-r", "9", "-p", "all", "s.csv"},
         "--incidence --model units",
         true},
        {"incidence curves drawn",
         {"--incidence", "--plot", "p.svg", "--plot-coverage", "c.png", "s.csv"},
         "--incidence --exact",
         true},
        {"--incidence --estimate with groups",
         {"--incidence", "-e", "--groups", "g.csv", "--table", "s.txt"},
         "--incidence --estimate",
         true},
        {"--summary", {"--summary"}, "--summary", false},
        {"--profile with its band", {"--profile", "0:3:0.5", "-b", "20"}, "--profile", false},
        {"--incidence --summary of a frequency list",
         {"--incidence-frequencies", "--summary", "f.txt"},
         "--incidence --summary",
         false},
        {"--incidence --profile with groups",
         {"--incidence", "--profile", "auto", "--groups", "g.csv", "s.csv"},
         "--incidence --profile",
         true},
        {"--incidence --orders, with its band and extrapolation",
         {"--incidence", "--orders", "0,1,2", "--extrapolate", "2n", "-b", "50", "--exact", "s.csv"},
         "--incidence --orders",
         true},
        {"--incidence --at-size with orders",
         {"--incidence", "--at-size", "auto", "--orders", "1,2", "s.csv"},
         "--incidence --at-size",
         true},
        {"--incidence --at-coverage before --orders",
         {"--incidence", "--orders", "1", "--at-coverage", "0.9", "s.csv"},
         "--incidence --at-coverage",
         true},
        {"--incidence-frequencies --orders",
         {"--incidence-frequencies", "--orders", "1", "-b", "9", "f.txt"},
         "--incidence --orders",
         false},
        {"the incidence Hill numbers drawn",
         {"--incidence", "--orders", "0,1", "--plot", "p.svg", "s.csv"},
         "--incidence --orders",
         true},
        {"the incidence Hill numbers at coverages drawn",
         {"--incidence-frequencies", "--at-coverage", "auto", "--plot", "p.png", "f.txt"},
         "--incidence --at-coverage",
         false},
        {"--incidence-frequencies implies --incidence",
         {"--incidence-frequencies", "f.txt"},
         "--incidence --exact",
         false},
        {"a frequency list named like a table",
         {"--incidence-frequencies", "-e", "f.csv"},
         "--incidence --estimate",
         true},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = parse(c.arguments);
        ASSERT_EQ(parsed.action, ParsedCommandLine::Action::Run) << c.behaviour << ": " << parsed.text;
        EXPECT_EQ(parsed.options.mode->name, c.mode) << c.behaviour;
        EXPECT_EQ(parsed.options.table.enabled, c.table) << c.behaviour;
    }
}

TEST(CurveCommandLine, ReadsTheValuesInEveryWayTheyCanBeWritten)
{
    const ParsedCommandLine joined = parse({"-misolates", "-r=12", "--points=5,7", "-s", "9", "--output=o.csv", "l"});
    ASSERT_EQ(joined.action, ParsedCommandLine::Action::Run) << joined.text;
    EXPECT_EQ(joined.options.modeOptions.request.Model, analysis::DrawModel::Isolates);
    EXPECT_EQ(joined.options.modeOptions.request.Repetitions, 12u);
    EXPECT_EQ(joined.options.modeOptions.request.Points.Listed, (std::vector<std::uint64_t>{5, 7}));
    EXPECT_EQ(joined.options.seedText, "9");
    EXPECT_EQ(joined.options.outputPath, "o.csv");
    EXPECT_EQ(joined.options.listPath, "l");

    // Short options run together; the help wins over everything else.
    const ParsedCommandLine repeated = parse({"--extrapolate", "5", "--extrapolate", "8", "-eh"});
    EXPECT_EQ(repeated.action, ParsedCommandLine::Action::ShowHelp);
    const ParsedCommandLine exact = parse({"--extrapolate", "8", "-b0", "--variance", "conditional"});
    ASSERT_EQ(exact.action, ParsedCommandLine::Action::Run) << exact.text;
    EXPECT_EQ(exact.options.modeOptions.request.Extrapolate.Past, 8u);
    EXPECT_EQ(exact.options.modeOptions.request.Bootstrap, 0u);
    EXPECT_EQ(exact.options.modeOptions.request.Variance, analysis::Variance::Conditional);

    const ParsedCommandLine hill = parse({"--orders=2,0", "--at-coverage", "0.5,.95,1e-3"});
    ASSERT_EQ(hill.action, ParsedCommandLine::Action::Run) << hill.text;
    EXPECT_EQ(hill.options.modeOptions.request.Orders, (std::vector<unsigned>{2, 0}));
    EXPECT_EQ(hill.options.modeOptions.request.Coverages, (std::vector<double>{0.5, 0.95, 0.001}));
    EXPECT_EQ(parse({"--at-size", "70,7"}).options.modeOptions.request.Sizes, (std::vector<std::uint64_t>{70, 7}));
    // auto leaves the level to be settled on the samples.
    EXPECT_TRUE(parse({"--at-coverage", "auto"}).options.modeOptions.request.Coverages.empty());
    EXPECT_TRUE(parse({"--at-size", "auto"}).options.modeOptions.request.Sizes.empty());
    EXPECT_EQ(parse({"--at-size", "auto"}).options.modeOptions.request.Orders, (std::vector<unsigned>{0}));

    const ParsedCommandLine samples =
        parse({"--sample", "A", "--sample", "B", "--threads", "3", "--delimiter", "tab", "x.tsv"});
    ASSERT_EQ(samples.action, ParsedCommandLine::Action::Run) << samples.text;
    EXPECT_EQ(samples.options.table.sampleNames, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(samples.options.table.threads, 3u);
    EXPECT_EQ(samples.options.table.read.Delimiter, '\t');

    const ParsedCommandLine relative = parse({"--extrapolate", "2n", "t.csv"});
    ASSERT_EQ(relative.action, ParsedCommandLine::Action::Run) << relative.text;
    EXPECT_EQ(relative.options.mode->name, "--exact");
    EXPECT_EQ(relative.options.modeOptions.request.Extrapolate.Times, 2u);

    const ParsedCommandLine subsample = parse({"--subsample=10000", "-e", "-r", "20", "-o", "x.csv", "t.biom"});
    ASSERT_EQ(subsample.action, ParsedCommandLine::Action::Run) << subsample.text;
    EXPECT_EQ(subsample.options.modeOptions.subsample, 10000u);
    EXPECT_EQ(subsample.options.modeOptions.request.Repetitions, 20u);
    EXPECT_TRUE(parse({"--subsample", "9", "-o", "r.BIOM", "t.csv"}).options.mode->run == RunKind::RarefiedTable);

    const ParsedCommandLine label = parse({"--label", "0.03", "--table", "otus.rabund"});
    ASSERT_EQ(label.action, ParsedCommandLine::Action::Run) << label.text;
    EXPECT_EQ(label.options.table.read.Label, "0.03");
    const ParsedCommandLine incidence = parse({"--incidence", "-m", "units", "-r", "40", "--groups", "g.csv", "s.csv"});
    ASSERT_EQ(incidence.action, ParsedCommandLine::Action::Run) << incidence.text;
    EXPECT_TRUE(incidence.options.modeOptions.unitsModel);
    EXPECT_EQ(incidence.options.modeOptions.request.Repetitions, 40u);
    EXPECT_EQ(incidence.options.modeOptions.groupsPath, "g.csv");
    EXPECT_FALSE(incidence.options.modeOptions.frequencyList);
    EXPECT_TRUE(parse({"--incidence-frequencies", "f.txt"}).options.modeOptions.frequencyList);
}

// Every wrong or conflicting value is a usage error, found before anything runs.
// Every seed of 32 bits can be given in decimal; past 2^31-1 it seeds as its
// hexadecimal form and as the negative number of the same bits always did.
TEST(CurveCommandLine, TakesEverySeedOfThirtyTwoBitsInDecimal)
{
    const struct {
        const char* text;
        std::uint32_t bits;
    } cases[] = {
        {"0", 0},
        {"2147483647", 0x7FFFFFFFu},
        {"2147483648", 0x80000000u},
        {"4294967295", 0xFFFFFFFFu},
        {"  3000000000", 3000000000u},
        {"-1", 0xFFFFFFFFu},
        {"-2147483648", 0x80000000u},
        {"0xFFFFFFFF", 0xFFFFFFFFu},
        {"$80000000", 0x80000000u},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = parse({"-s", c.text, "--exact"});
        ASSERT_EQ(parsed.action, ParsedCommandLine::Action::Run) << c.text << ": " << parsed.text;
        EXPECT_EQ(static_cast<std::uint32_t>(engine::ParseIntText(parsed.options.seedText)), c.bits) << c.text;
    }
}

TEST(CurveCommandLine, RefusesWithTheUsageError)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--no-such-option"}, "Unknown option 'no-such-option'."},
        {{"-x", "-y"}, "Unknown options: x, y."},
        {{"-r"}, "Missing value after '-r'."},
        {{"--exact=yes"}, "Unexpected value after '--exact'."},
        {{"a", "b"}, "only one LIST may be given"},
        {{"--model", "reads"}, "--model takes types or isolates, not 'reads'"},
        {{"--model", "types", "-r", "0"}, "-r: a simulation takes 1 to 1000000 repetitions, not 0"},
        {{"--model", "types", "-r", "1000001"}, "-r: a simulation takes 1 to 1000000 repetitions, not 1000001"},
        {{"-r", "x"}, "'x' ist kein g\xc3\xbcltiger Integerwert."},
        {{"-s", "5x", "--exact"}, "'5x' ist kein g\xc3\xbcltiger Integerwert."},
        {{"-s", "4294967296", "--exact"}, "'4294967296' ist kein g\xc3\xbcltiger Integerwert."},
        {{"-s", "-2147483649", "--exact"}, "'-2147483649' ist kein g\xc3\xbcltiger Integerwert."},
        {{"--estimate", "--points", "all"}, "--estimate takes no --points"},
        {{"--estimate", "--orders", "1"}, "--estimate takes no --orders"},
        {{"--summary", "-b", "5"}, "--summary takes no --bootstrap"},
        {{"-e", "--estimator-se", "jackknife"}, "--estimator-se takes delta or bootstrap, not 'jackknife'"},
        {{"--profile", "-1"}, "--profile takes auto, FROM:TO:STEP or orders of 0 and more, not '-1'"},
        {{"--profile", "1,x"}, "--profile takes auto, FROM:TO:STEP or orders of 0 and more, not '1,x'"},
        {{"--profile", "2:1:0.5"}, "--profile takes auto, FROM:TO:STEP or orders of 0 and more, not '2:1:0.5'"},
        {{"--profile", "0:3:0"}, "--profile takes auto, FROM:TO:STEP or orders of 0 and more, not '0:3:0'"},
        {{"--profile", "0:1"}, "--profile takes auto, FROM:TO:STEP or orders of 0 and more, not '0:1'"},
        {{"--orders", "3"}, "--orders takes a comma-separated list of the orders 0, 1 and 2, not '3'"},
        {{"--orders", "0,,1"}, "--orders takes a comma-separated list of the orders 0, 1 and 2, not ''"},
        {{"--orders", "1,0,1"}, "--orders: the order 1 is given twice"},
        {{"--at-coverage", "1"}, "--at-coverage takes auto or coverages above 0 and below 1, not '1'"},
        {{"--at-coverage", "0.5,0"}, "--at-coverage takes auto or coverages above 0 and below 1, not '0'"},
        {{"--at-coverage", "0.5,auto"}, "--at-coverage takes auto or coverages above 0 and below 1, not 'auto'"},
        {{"--at-coverage", "nan"}, "--at-coverage takes auto or coverages above 0 and below 1, not 'nan'"},
        {{"--at-coverage", "0.9x"}, "--at-coverage takes auto or coverages above 0 and below 1, not '0.9x'"},
        {{"--at-size", "0"}, "--at-size takes auto or sizes of 1 isolate and more, not '0'"},
        {{"--at-size", "-5"}, "--at-size takes auto or sizes of 1 isolate and more, not '-5'"},
        {{"--at-coverage", "0.9", "--at-size", "5"}, "--at-coverage takes no --at-size"},
        {{"--at-coverage", "0.9", "--variance", "conditional"}, "--at-coverage takes no --variance"},
        {{"--at-size", "5", "--exact"}, "--at-size takes no --exact"},
        {{"--at-size", "5", "-p", "all"}, "--at-size takes no --points"},
        {{"--orders", "1", "--model", "types"}, "--orders takes no --model"},
        {{"--orders", "1", "-r", "3"}, "--orders takes no -r"},
        {{"--profile", "auto", "--plot-coverage", "p.svg", "s.csv"}, "--profile takes no --plot-coverage"},
        {{"--at-coverage", "auto", "--plot-coverage", "p.svg", "s.csv"}, "--at-coverage takes no --plot-coverage"},
        {{"--at-size", "auto", "--plot", "p.svg"}, "--at-size takes no --plot"},
        {{"--at-size", "auto", "-b", "100001"}, "--bootstrap takes 0 to 100000 samples, not '100001'"},
        {{"--exact", "-r", "2"}, "--exact takes no -r"},
        {{"-r", "2", "study.csv"}, "a table without a mode option gets --exact, which takes no -r"},
        {{"--extrapolate", "-5"}, "--extrapolate takes a number of isolates, not '-5'"},
        {{"--extrapolate", "11n"}, "--extrapolate Kn takes K from 2 to 10, not '11n'"},
        {{"--extrapolate", "1n"}, "--extrapolate Kn takes K from 2 to 10, not '1n'"},
        {{"--extrapolate", "n"}, "--extrapolate takes a number of isolates, not 'n'"},
        {{"--variance", "conditional"}, "the window's calculation (no mode option) takes no --variance"},
        {{"--exact", "-b", "5"}, "--exact takes --bootstrap only with --extrapolate"},
        {{"--threads", "2"}, "--threads goes with a table (--table, or a LIST ending in .csv, .tsv, .shared or .biom)"},
        {{"--threads", "1025", "s.tsv"}, "--threads takes 1 to 1024, not '1025'"},
        {{"--label", "0.03", "list.txt"},
         "--label goes with a table (--table, or a LIST ending in .csv, .tsv, .shared or .biom)"},
        {{"--subsample", "10", "list.txt"},
         "--subsample goes with a table (--table, or a LIST ending in .csv, .tsv, .shared or .biom)"},
        {{"--subsample", "0", "s.csv"}, "--subsample takes a number of isolates from 1, not '0'"},
        {{"--subsample", "10", "--exact", "s.csv"}, "--subsample takes no --exact"},
        {{"--subsample", "10", "-r", "5", "s.csv"}, "--subsample takes no -r"},
        {{"--subsample", "10", "-e", "-r", "0", "s.csv"}, "-r: --subsample --estimate takes 1 to 1000000 draws, not 0"},
        {{"--subsample", "10", "-o", "r.dat", "s.csv"},
         "--subsample writes a table: -o 'r.dat' does not end in .csv, .tsv, .txt, .json (BIOM 1.0), .biom, .h5 or "
         ".hdf5 (BIOM 2.1)"},
        {{"--subsample", "10", "--plot", "p.svg", "s.csv"}, "--subsample takes no --plot"},
        {{"--notes", "n.txt", "list.txt"},
         "--notes goes with a table (--table, or a LIST ending in .csv, .tsv, .shared or .biom)"},
        {{"--notes=", "s.csv"}, "the file name given to --notes is empty"},
        {{"--label=", "s.shared"}, "--label takes the label of a block of rows, such as 0.03, not an empty text"},
        {{"--estimate", "--plot", "p.svg"}, "--estimate takes no --plot"},
        {{"--plot", "p.jpg"}, "--plot: 'p.jpg' does not end in .svg, .png or .pdf"},
        // Options that were once taken and then left unused, or given twice with the first lost.
        {{"--subsample", "10", "--bootstrap", "7", "s.csv"}, "--subsample takes no --bootstrap"},
        {{"--subsample", "10", "-e", "-b", "7", "s.csv"}, "--subsample --estimate takes no --bootstrap"},
        {{"--incidence", "--subsample", "50", "s.csv"}, "--incidence --exact takes no --subsample"},
        {{"--exact", "-o", "a.csv", "-o", "b.csv"}, "-o may be given once"},
        {{"-s", "1", "-s", "2", "s.csv"}, "-s may be given once"},
        {{"--incidence", "soil.txt"},
         "--incidence reads a community table (--table, or a LIST ending in .csv, .tsv, .shared or .biom), or with "
         "--incidence-frequencies a frequency list"},
        {{"--orders", "1", "--groups", "g.csv", "l.txt"},
         "--groups goes with a table (--table, or a LIST ending in .csv, .tsv, .shared or .biom)"},
        {{"--exact", "--plot", "p.svg", "--colour-by-group", "g.csv", "l.txt"},
         "--colour-by-group goes with a table (--table, or a LIST ending in .csv, .tsv, .shared or .biom)"},
        {{"--exact", "--plot-log-size", "s.csv"}, "--plot-log-size goes with --plot or --plot-coverage"},
        {{"--exact", "--plot", "p.svg", "--unit", "otus", "s.csv"}, "--unit takes isolates or reads, not 'otus'"},
        {{"--groups", "", "--incidence", "s.csv"}, "the file name given to --groups is empty"},
        {{"--model", "units", "s.csv"}, "--model units draws sampling units: give --incidence with a table"},
        {{"--incidence", "--model", "types", "s.csv"}, "--incidence simulates with --model units, not 'types'"},
        {{"--incidence", "--model", "units", "-r", "0", "s.csv"},
         "-r: a simulation takes 1 to 1000000 repetitions, not 0"},
        {{"--incidence", "--model", "units", "--extrapolate", "4", "s.csv"},
         "--incidence --model units takes no --extrapolate"},
        {{"--incidence", "-r", "3", "s.csv"}, "--incidence --exact takes no -r"},
        {{"--incidence", "-b", "30", "s.csv"}, "--incidence --exact takes --bootstrap only with --extrapolate"},
        {{"--incidence", "--at-coverage", "0.9", "--at-size", "3", "s.csv"},
         "--incidence --at-coverage takes no --at-size"},
        {{"--incidence", "--at-coverage", "0.9", "--variance", "conditional", "s.csv"},
         "--incidence --at-coverage takes no --variance"},
        {{"--incidence", "--at-size", "3", "--extrapolate", "9", "s.csv"},
         "--incidence --at-size takes no --extrapolate"},
        {{"--incidence", "-e", "--orders", "1", "s.csv"}, "--incidence --estimate takes no --orders"},
        {{"--incidence", "-m", "units", "--at-size", "3", "s.csv"}, "--incidence --model units takes no --at-size"},
        {{"--incidence", "--orders", "1", "-r", "3", "s.csv"}, "--incidence --orders takes no -r"},
        {{"--incidence-frequencies", "--orders", "0", "--variance", "conditional", "f.txt"},
         "--variance conditional needs the units themselves; a frequency list holds only their counts"},
        {{"--incidence", "-e", "-p", "all", "-b", "5", "s.csv"},
         "--incidence --estimate --points takes no --bootstrap"},
        {{"--incidence-frequencies", "-e", "-p", "all", "s.txt"},
         "--incidence --estimate --points takes no --incidence-frequencies"},
        {{"--incidence", "-e", "--plot", "p.svg", "s.csv"}, "--incidence --estimate takes no --plot"},
        {{"--incidence", "--at-size", "auto", "--plot", "p.svg", "s.csv"}, "--incidence --at-size takes no --plot"},
        {{"--incidence", "--orders", "1", "--unit", "reads", "--plot", "p.svg", "s.csv"},
         "--incidence --orders takes no --unit"},
        {{"--incidence", "--at-coverage", "0.9", "--plot-coverage", "p.svg", "s.csv"},
         "--incidence --at-coverage takes no --plot-coverage"},
        {{"--incidence-frequencies", "--table", "f.txt"},
         "--incidence-frequencies reads LIST as one frequency list and takes no --table"},
        {{"--incidence-frequencies", "--groups", "g.csv", "f.txt"},
         "--incidence-frequencies reads LIST as one frequency list and takes no --groups"},
        {{"--incidence-frequencies", "-m", "units", "f.txt"},
         "--incidence --model units takes no --incidence-frequencies"},
        {{"--incidence-frequencies", "--variance", "conditional", "f.txt"},
         "--variance conditional needs the units themselves; a frequency list holds only their counts"},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = parse(c.arguments);
        EXPECT_EQ(parsed.action, ParsedCommandLine::Action::UsageError) << c.message;
        EXPECT_EQ(parsed.text, c.message);
    }
}

TEST(CurveCommandLine, TakesAPictureSizeInMillimetresWithinAPage)
{
    struct Case {
        const char* size;
        double width; // 0: refused
        double height;
    };
    const Case cases[] = {
        {"180x60", 180, 60}, {"88.5X120", 88.5, 120}, {"30x1000", 30, 1000}, {"29.9x60", 0, 0},  {"180x1001", 0, 0},
        {"180", 0, 0},       {"180x", 0, 0},          {"x60", 0, 0},         {"180x60x3", 0, 0}, {"1e2x60", 100, 60},
        {"nanx60", 0, 0},    {"180 x 60", 0, 0},      {"-180x60", 0, 0},     {"180x60mm", 0, 0},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = parse({"--exact", "--plot", "p.svg", "--plot-size", c.size, "s.csv"});
        if (c.width == 0) {
            EXPECT_EQ(parsed.action, ParsedCommandLine::Action::UsageError) << c.size;
            EXPECT_EQ(parsed.text, "--plot-size takes WIDTHxHEIGHT in millimetres, each from 30 to 1000, such as "
                                   "180x60, not '"
                                       + std::string(c.size) + "'");
            continue;
        }
        ASSERT_EQ(parsed.action, ParsedCommandLine::Action::Run) << c.size << ": " << parsed.text;
        EXPECT_EQ(parsed.options.pictures.look.widthMillimetres, c.width) << c.size;
        EXPECT_EQ(parsed.options.pictures.look.heightMillimetres, c.height) << c.size;
    }
}

// An output that names the list or another output would lose one of them;
// the files themselves are compared, not only their names.
TEST(CurveCommandLine, RefusesAFileNamedTwice)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "curve-command-line-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "sub");
    const std::string list = (folder / "x.svg").string();
    std::ofstream(list) << "1,3\n";
    std::filesystem::create_hard_link(list, folder / "other-name.txt");
    const std::string sub = (folder / "sub").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string message; // empty: runs
    };
    const Case cases[] = {
        {{"-o", list, list}, "-o: '" + list + "' is the LIST that is read; it would be lost"},
        {{"-o", (folder / "other-name.txt").string(), list},
         "-o: '" + (folder / "other-name.txt").string() + "' is the LIST that is read; it would be lost"},
        {{"--plot", list, list}, "--plot: '" + list + "' is the LIST that is read; it would be lost"},
        {{"--plot", sub + "/../p.svg", "--plot-coverage", (folder / "p.svg").string(), list},
         "--plot-coverage: '" + (folder / "p.svg").string() + "' is the file that --plot writes; one would be lost"},
        {{"--plot", "a.svg", "--plot", "b.svg"}, "--plot may be given once"},
        {{"--plot-coverage", "a.svg", "--plot-coverage=a.svg"}, "--plot-coverage may be given once"},
        {{"-o", sub + "/p.svg", "--plot", (folder / "p.svg").string(), list}, ""},
        {{"--table", "-o", "n.txt", "--notes", sub + "/../sub/../n.txt", "--estimate", list}, ""},
        {{"--table", "-o", (folder / "n.txt").string(), "--notes", sub + "/../n.txt", "--estimate", list},
         "--notes: '" + sub + "/../n.txt' is the file that -o writes; one would be lost"},
        {{"--incidence", "--groups", list, "-o", (folder / "other-name.txt").string(), "s.csv"},
         "-o: '" + (folder / "other-name.txt").string() + "' is the --groups file that is read; it would be lost"},
        // A terminal or pipe read and written at once loses nothing.
        {{"-o", "/dev/stdout", "/dev/stdout"}, ""},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = parse(c.arguments);
        if (c.message.empty()) {
            EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Run) << parsed.text;
            continue;
        }
        EXPECT_EQ(parsed.action, ParsedCommandLine::Action::UsageError) << c.message;
        EXPECT_EQ(parsed.text, c.message);
    }
    std::filesystem::remove_all(folder);
}

TEST(CurveCommandLine, LaysOutTheHelpInColumns)
{
    const ParsedCommandLine help = parse({"--help"});
    ASSERT_EQ(help.action, ParsedCommandLine::Action::ShowHelp);
    // The descriptions start in one column and wrap before the 80th.
    EXPECT_NE(help.text.find("\n  -s, --seed <SEED>                The generator's seed (default 0).\n"),
              std::string::npos);
    EXPECT_NE(help.text.find("\n  -r, --repetitions <REPETITIONS>  How many times the isolates are drawn; the\n"
                             "                                   means are written (default 1).\n"),
              std::string::npos);
    // Every form in brief, and what -o writes for each.
    for (const char* form : {"\n       moskelt-curve --exact [", "\n       moskelt-curve --model MODEL [",
                             "\n       moskelt-curve --estimate [", "] TABLE\n",
                             "\n       moskelt-curve --subsample DEPTH [--estimate [-r DRAWS]]"})
        EXPECT_NE(help.text.find(form), std::string::npos) << form;
    EXPECT_NE(help.text.find("or for a table one"), std::string::npos) << help.text;
    EXPECT_TRUE(
        help.text.ends_with("Arguments:\n  LIST                             The list, one type per line; - or nothing\n"
                            "                                   reads standard input.\n"));
}

} // namespace
} // namespace moskelt::cli
