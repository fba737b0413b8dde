// moskelt-curve's pictures (--plot, --plot-coverage), run as a process: a
// valid picture of the format its name asks for, in every mode, beside the
// same table, without any display; and the refusals, which leave no table.
#include "tests/cli/curve_lists.h"
#include "tests/plot/picture_checks.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// moskelt-curve's pictures are as wide as a two-column page; their height
// follows their panels and legend.
constexpr double PageMillimetres = 180;
constexpr int PagePixels = 2127; // at 300 dots per inch
// The first colour of the palette, the one the curve is drawn in.
const QColor CurveColor(0x00, 0x72, 0xB2);

// What is wrong with the picture at path (nothing: empty), given the texts
// its SVG form must show.
QString pictureProblem(const QString& path, const QStringList& texts)
{
    const QByteArray bytes = contentsOf(path);
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        if (std::abs(svgWidthMillimetres(bytes) - PageMillimetres) > 0.5)
            return QStringLiteral("%1 mm wide").arg(svgWidthMillimetres(bytes));
        return svgProblem(bytes, QSize(), texts);
    }
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        const QString problem = pngProblem(bytes, QSize(), CurveColor, 100);
        const int width = QImage::fromData(bytes, "PNG").width();
        return problem.isEmpty() && width != PagePixels ? QStringLiteral("%1 pixels wide").arg(width) : problem;
    }
    return pdfProblem(bytes, QSize());
}

const QStringList WindowCurveTexts{"Isolates drawn",
                                   "Types found",
                                   "type chosen first (this program's draw)",
                                   "observed total: 55 isolates, 4 types",
                                   "isolate chosen first (classical rarefaction)",
                                   "95% band (classical rarefaction)"};

// How many panels an SVG figure has: its title joins theirs.
qsizetype panelsOf(const QByteArray& svg)
{
    const qsizetype title = svg.indexOf("<title>") + 7;
    return svg.mid(title, svg.indexOf("</title>") - title).split(';').size();
}

QStringList filesIn(const QTemporaryDir& folder)
{
    return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A run drawn into both pictures, and the texts each must show.
struct PicturesCase {
    const char* behaviour;
    QStringList arguments;
    QStringList curveTexts;
    QStringList coverageTexts;
};

// Runs the case with --plot and --plot-coverage (SVG): the same table and
// messages as without them, and pictures that show their texts. Returns the
// curve picture's bytes.
QByteArray expectPicturesBesideTheTable(const PicturesCase& row)
{
    QTemporaryDir folder;
    const QString curve = folder.filePath(QStringLiteral("curve.svg"));
    const QString cover = folder.filePath(QStringLiteral("coverage.svg"));
    const Outcome table = runCurve(row.arguments);
    EXPECT_EQ(table.exitCode, 0) << row.behaviour << ": " << table.err.toStdString();
    const Outcome outcome = runCurve(QStringList{"--plot", curve, "--plot-coverage", cover} + row.arguments);
    EXPECT_EQ(outcome.exitCode, 0) << row.behaviour << ": " << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, table.out) << row.behaviour;
    EXPECT_EQ(outcome.err, table.err) << row.behaviour;
    EXPECT_EQ(pictureProblem(curve, row.curveTexts), QString()) << row.behaviour;
    EXPECT_EQ(pictureProblem(cover, row.coverageTexts), QString()) << row.behaviour;
    return contentsOf(curve);
}

TEST(MoskeltCurvePlot, WritesAPictureBesideTheSameTable)
{
    const Outcome table = runCurve({"-r", "10", listPath("fifty-five-isolates.txt")});
    ASSERT_EQ(table.exitCode, 0);
    for (const char* name : {"curve.svg", "curve.png", "curve.pdf", "CURVE.PNG"}) {
        QTemporaryDir folder;
        const QString picture = folder.filePath(QString::fromLatin1(name));
        const Outcome outcome = runCurve({"-r", "10", "--plot", picture, listPath("fifty-five-isolates.txt")});
        EXPECT_EQ(outcome.exitCode, 0) << name << ": " << outcome.err.toStdString();
        EXPECT_EQ(outcome.err, "") << name;
        EXPECT_EQ(outcome.out, table.out) << name;
        const QString problem = pictureProblem(picture, WindowCurveTexts);
        EXPECT_TRUE(problem.isEmpty()) << name << ": " << problem.toStdString();
    }
}

TEST(MoskeltCurvePlot, DrawsEveryModesCurveAndCoverage)
{
    const QString list = listPath("fifty-five-isolates.txt");
    const QStringList coverage{"Isolates drawn", "Sample coverage", "observed: 55 isolates, coverage 1.000"};
    const PicturesCase cases[] = {
        {"the window's calculation", {"-r", "10", list}, WindowCurveTexts, coverage},
        {"the exact curve, extrapolated",
         {"--exact", "--extrapolate", "55", list},
         {"isolate chosen first (classical rarefaction)", "95% band", "observed total: 55 isolates, 4 types"},
         coverage},
        {"this program's draw simulated, beside the classical expectation",
         {"--model", "types", "-r", "50", list},
         {"type chosen first (this program's draw)", "2.5% to 97.5% of the repetitions",
          "isolate chosen first (classical rarefaction)", "95% band (classical rarefaction)"},
         coverage},
        {"the classical model simulated, beside its exact curve",
         {"--model", "isolates", "-r", "50", list},
         {"isolate chosen first (classical rarefaction), simulated", "2.5% to 97.5% of the repetitions",
          "95% band (classical rarefaction)"},
         coverage},
    };
    for (const PicturesCase& row : cases)
        expectPicturesBesideTheTable(row);
}

TEST(MoskeltCurvePlot, DrawsATablesSamplesOverlaidBesideTheSameTable)
{
    // study.csv: samples A, B and D with isolates, C without.
    const QString study = QStringLiteral(MOSKELT_CURVE_TABLES "/study.csv");
    QTemporaryDir folder;
    const QString curve = folder.filePath(QStringLiteral("curve.svg"));
    const QString cover = folder.filePath(QStringLiteral("coverage.svg"));
    const Outcome table = runCurve({"--exact", "--extrapolate", "10", study});
    const Outcome outcome =
        runCurve({"--exact", "--extrapolate", "10", "--plot", curve, "--plot-coverage", cover, study});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, table.out);
    EXPECT_EQ(pictureProblem(curve, {"Isolates drawn", "Types found"}), QString());
    EXPECT_EQ(pictureProblem(cover, {"Isolates drawn", "Sample coverage"}), QString());
}

// Incidence data: the curve across sampling units, against units surveyed;
// with groups, one curve and legend entry per group.
TEST(MoskeltCurvePlot, DrawsIncidenceCurvesAgainstUnitsSurveyed)
{
    // study.csv: four units (C empty); study-groups.csv: A and B in north, C in south.
    const QString study = QStringLiteral(MOSKELT_CURVE_TABLES "/study.csv");
    const QString groups = QStringLiteral(MOSKELT_CURVE_TABLES "/study-groups.csv");
    const QStringList coverage{"Units surveyed", "Sample coverage", "observed: 4 units, coverage 0.909"};
    const PicturesCase cases[] = {
        {"the sample-based curve, extrapolated, in its band",
         {"--incidence", "--extrapolate", "4", "-b", "20", study},
         {"Units surveyed", "Types found", "sample-based rarefaction", "95% band", "observed total: 4 units, 6 types"},
         coverage},
        {"the units in random order, beside the sample-based curve",
         {"--incidence", "--model", "units", "-r", "30", study},
         {"Units surveyed", "units in random order, simulated", "2.5% to 97.5% of the repetitions",
          "95% band (sample-based rarefaction)"},
         coverage},
        {"a frequency list",
         {"--incidence-frequencies", QStringLiteral(MOSKELT_CURVE_LISTS "/study-incidence.txt")},
         {"Units surveyed", "sample-based rarefaction", "observed total: 4 units, 6 types"},
         coverage},
        {"groups, one curve each",
         {"--incidence", "--groups", groups, study},
         {"Units surveyed", "north", "south"},
         {"Units surveyed", "north", "south"}},
        {"groups simulated, one curve each",
         {"--incidence", "-m", "units", "-r", "10", "--groups", groups, study},
         {"Units surveyed", "north", "south"},
         {"Units surveyed", "north", "south"}},
    };
    for (const PicturesCase& row : cases)
        EXPECT_FALSE(expectPicturesBesideTheTable(row).contains("Isolates drawn")) << row.behaviour;
    // The same drawing as a PNG: the curve in the palette's first colour.
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("curve.png"));
    ASSERT_EQ(runCurve(QStringList{"--plot", png} + cases[0].arguments).exitCode, 0);
    EXPECT_EQ(pictureProblem(png, {}), QString());
}

// The Hill numbers: a panel per order, side by side, each titled; against
// isolates (units with --incidence) for --orders and against coverage for
// --at-coverage.
TEST(MoskeltCurvePlot, DrawsAPanelPerOrderOfTheHillNumbers)
{
    const QString list = listPath("fifty-five-isolates.txt");
    const QString study = QStringLiteral(MOSKELT_CURVE_TABLES "/study.csv");
    // study-groups.csv: A and B in north, C (no isolates) in south.
    const QString groups = QStringLiteral(MOSKELT_CURVE_TABLES "/study-groups.csv");
    struct Case {
        const char* behaviour;
        QStringList arguments;
        int panels;
        QStringList texts;
    };
    const Case cases[] = {
        {"three orders of a list, extrapolated, in their bands",
         {"--orders", "0,1,2", "--extrapolate", "55", "-b", "20", list},
         3,
         {"q = 0: richness", "q = 1: Shannon diversity", "q = 2: Simpson diversity", "95% band (bootstrap)",
          "observed: 55 isolates, diversity 4.00", "Isolates drawn", "Diversity"}},
        {"a table's samples, each named once",
         {"--orders", "2,1", "-b", "0", study},
         2,
         {"A", "D", "B", "q = 2: Simpson diversity", "q = 1: Shannon diversity"}},
        {"at coverages",
         {"--at-coverage", "0.5,0.9,0.99", "--orders", "1", "-b", "10", list},
         1,
         {"Sample coverage", "q = 1: Shannon diversity", "95% band (bootstrap)"}},
        {"three orders of the units, extrapolated, in their bands",
         {"--incidence", "--orders", "0,1,2", "--extrapolate", "2n", "-b", "20", study},
         3,
         {"q = 0: richness", "q = 1: Shannon diversity", "q = 2: Simpson diversity", "95% band (bootstrap)",
          "observed: 4 units, diversity 6.00", "Units surveyed", "Diversity"}},
        {"the units of a frequency list",
         {"--incidence-frequencies", "--orders", "1", "--extrapolate", "4", "-b", "20",
          QStringLiteral(MOSKELT_CURVE_LISTS "/study-incidence.txt")},
         1,
         {"Units surveyed", "95% band (bootstrap)", "observed: 4 units, diversity 5.59"}},
        {"groups of units, each named once",
         {"--incidence", "--groups", groups, "--orders", "0,2", "-b", "0", study},
         2,
         {"Units surveyed", "north", "south", "q = 0: richness", "q = 2: Simpson diversity"}},
        {"the units at coverages",
         {"--incidence", "--at-coverage", "0.5,0.8,0.9", "--orders", "0,1", "-b", "10", study},
         2,
         {"Sample coverage", "q = 0: richness", "q = 1: Shannon diversity", "95% band (bootstrap)"}},
    };
    for (const Case& row : cases) {
        QTemporaryDir folder;
        const QString curve = folder.filePath(QStringLiteral("hill.svg"));
        const QString png = folder.filePath(QStringLiteral("hill.png"));
        const Outcome table = runCurve(row.arguments);
        ASSERT_EQ(table.exitCode, 0) << row.behaviour << ": " << table.err.toStdString();
        const Outcome outcome = runCurve(QStringList{"--plot", curve} + row.arguments);
        EXPECT_EQ(outcome.exitCode, 0) << row.behaviour << ": " << outcome.err.toStdString();
        EXPECT_EQ(outcome.out, table.out) << row.behaviour;
        EXPECT_EQ(pictureProblem(curve, row.texts), QString()) << row.behaviour;
        EXPECT_EQ(panelsOf(contentsOf(curve)), row.panels) << row.behaviour;
        ASSERT_EQ(runCurve(QStringList{"--plot", png} + row.arguments).exitCode, 0) << row.behaviour;
        EXPECT_EQ(pictureProblem(png, {}), QString()) << row.behaviour;
    }
}

// Runs the case with the picture option (SVG): the same table as without
// it, a figure of these panels showing the texts, and each of `bands`
// colours in one see-through band per panel. Returns the figure.
QByteArray expectFigureBesideTheSameTable(const char* behaviour, const char* option, const QStringList& arguments,
                                          const QStringList& texts, int panels, std::size_t bands)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("figure.svg"));
    const Outcome table = runCurve(arguments);
    const Outcome outcome = runCurve(QStringList{QString::fromLatin1(option), picture} + arguments);
    EXPECT_EQ(outcome.exitCode, 0) << behaviour << ": " << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, table.out) << behaviour;
    EXPECT_EQ(pictureProblem(picture, texts), QString()) << behaviour;
    const QByteArray svg = contentsOf(picture);
    EXPECT_EQ(panelsOf(svg), panels) << behaviour;
    const std::map<QString, int> fills = svgSeeThroughFills(svg);
    EXPECT_EQ(fills.size(), bands) << behaviour;
    for (const auto& [colour, count] : fills)
        EXPECT_EQ(count, panels) << behaviour << ": " << colour.toStdString();
    return svg;
}

// Beside the curves against size, --plot-coverage draws the sample coverage
// against size in its band, then the diversity against coverage, a panel per
// order; every curve in one see-through band per panel; the table the same.
TEST(MoskeltCurvePlot, DrawsTheDiversityAgainstCoverageBesideTheCoverageAgainstSize)
{
    const QString study = QStringLiteral(MOSKELT_CURVE_TABLES "/study.csv");
    struct Case {
        const char* behaviour;
        QStringList arguments;
        int panels;
        std::size_t curves;
        QStringList texts;
    };
    const Case cases[] = {
        {"a list's three orders, extrapolated",
         {"--orders", "0,1,2", "--extrapolate", "55", "-b", "20", listPath("fifty-five-isolates.txt")},
         4,
         1,
         {"Sample coverage", "Isolates drawn", "q = 0: richness", "q = 2: Simpson diversity",
          "observed: 55 isolates, coverage 1.000", "95% band (bootstrap)", "extrapolated"}},
        {"a table's samples",
         {"--orders", "2,0", "-b", "20", study},
         3,
         3,
         {"A", "B", "D", "Sample coverage", "q = 2: Simpson diversity"}},
        {"groups of units",
         {"--incidence", "--orders", "1", "--extrapolate", "2n", "-b", "20", "--groups",
          QStringLiteral(MOSKELT_CURVE_TABLES "/study-groups.csv"), study},
         2,
         1,
         {"Units surveyed", "north", "q = 1: Shannon diversity"}},
        // The band the picture draws is the one the table writes.
        {"a table's samples, the coverage's band in the table",
         {"--orders", "2,0", "-b", "20", "--coverage-band", study},
         3,
         3,
         {"A", "B", "D", "Sample coverage", "q = 2: Simpson diversity"}},
        {"groups of units, the coverage's band in the table",
         {"--incidence", "--orders", "1", "--extrapolate", "2n", "-b", "20", "--coverage-band", "--groups",
          QStringLiteral(MOSKELT_CURVE_TABLES "/study-groups.csv"), study},
         2,
         1,
         {"Units surveyed", "north", "q = 1: Shannon diversity"}},
    };
    for (const Case& row : cases) {
        const QByteArray svg = expectFigureBesideTheSameTable(row.behaviour, "--plot-coverage", row.arguments,
                                                              row.texts, row.panels, row.curves);
        // The coverage against size comes first.
        EXPECT_TRUE(svg.mid(svg.indexOf("<title>")).startsWith("<title>Sample coverage;")) << row.behaviour;
    }
}

// The look the command line asks for: the printed size, a size axis in
// powers of ten, and reads counted.
TEST(MoskeltCurvePlot, TakesItsSizeAxisAndUnitFromTheCommandLine)
{
    const QString list = listPath("fifty-five-isolates.txt");
    const QStringList exact{"--exact", "--extrapolate", "55", list};
    QTemporaryDir folder;
    const QString svg = folder.filePath(QStringLiteral("curve.svg"));
    const QString png = folder.filePath(QStringLiteral("curve.png"));
    ASSERT_EQ(runCurve(QStringList{"--plot", svg, "--plot-coverage", png, "--plot-size", "120x80"} + exact).exitCode,
              0);
    EXPECT_NEAR(svgWidthMillimetres(contentsOf(svg)), 120, 0.5);
    const QImage image = QImage::fromData(contentsOf(png), "PNG");
    // 120 x 80 mm at 300 dots per inch, up to the figure's whole units of a half point.
    EXPECT_NEAR(image.width(), 1417, 3);
    EXPECT_NEAR(image.height(), 945, 3);
    // A linear axis to 110 isolates steps by tens; a logarithmic one runs in powers to 1000.
    EXPECT_FALSE(contentsOf(svg).contains(">1000<"));
    ASSERT_EQ(runCurve(QStringList{"--plot", svg, "--plot-log-size"} + exact).exitCode, 0);
    EXPECT_TRUE(contentsOf(svg).contains(">1000<"));
    ASSERT_EQ(runCurve(QStringList{"--plot", svg, "--unit", "reads"} + exact).exitCode, 0);
    EXPECT_EQ(pictureProblem(svg, {"Reads drawn", "observed total: 55 reads, 4 types"}), QString());
    EXPECT_FALSE(contentsOf(svg).contains("Isolates drawn"));
}

// A table's samples coloured by their group, the legend naming the groups;
// or with --groups, one pooled curve per group.
TEST(MoskeltCurvePlot, DrawsGroupsOfSamples)
{
    const QString study = QStringLiteral(MOSKELT_CURVE_TABLES "/study.csv");
    const QString groups = QStringLiteral(MOSKELT_CURVE_TABLES "/study-groups.csv");
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("curve.svg"));
    const QStringList exact{"--exact", "--extrapolate", "10", study};
    const Outcome table = runCurve(exact);
    const Outcome coloured = runCurve(QStringList{"--plot", picture, "--colour-by-group", groups} + exact);
    ASSERT_EQ(coloured.exitCode, 0) << coloured.err.toStdString();
    EXPECT_EQ(coloured.out, table.out);
    EXPECT_TRUE(coloured.err.contains("1 sample is in no group")) << coloured.err.toStdString();
    // A and B in north, D in none, C without isolates left out.
    EXPECT_EQ(pictureProblem(picture, {"north (2 samples)", "no group (1 sample)"}), QString());
    EXPECT_EQ(svgSeeThroughFills(contentsOf(picture)).size(), 2u);

    const Outcome pooled = runCurve(QStringList{"--plot", picture, "--groups", groups} + exact);
    ASSERT_EQ(pooled.exitCode, 0) << pooled.err.toStdString();
    EXPECT_TRUE(pooled.out.startsWith("group,"));
    EXPECT_EQ(pictureProblem(picture, {"north"}), QString());
    EXPECT_FALSE(contentsOf(picture).contains("(2 samples)"));
}

// Diversity against the order q: the observed and the asymptotic profile.
TEST(MoskeltCurvePlot, DrawsTheDiversityProfile)
{
    const QString study = QStringLiteral(MOSKELT_CURVE_TABLES "/study.csv");
    struct Case {
        const char* behaviour;
        QStringList arguments;
        std::size_t bands; // colours of see-through bands, each in both panels
        QStringList texts;
    };
    const Case cases[] = {
        {"a list",
         {"--profile", "auto", "-b", "20", listPath("fifty-five-isolates.txt")},
         1,
         {"Observed profile", "Asymptotic profile", "Order q", "diversity profile", "95% band (bootstrap)"}},
        {"a table's samples", {"--profile", "0:3:0.5", "-b", "20", study}, 3, {"A", "B", "D", "Order q"}},
        {"without bootstrap samples, without bands", {"--profile", "0,1,2", "-b", "0", study}, 0, {"A", "D"}},
        {"groups of units",
         {"--incidence", "--profile", "auto", "-b", "20", "--groups",
          QStringLiteral(MOSKELT_CURVE_TABLES "/study-groups.csv"), study},
         1,
         {"north", "Order q"}},
    };
    for (const Case& row : cases)
        expectFigureBesideTheSameTable(row.behaviour, "--plot", row.arguments, row.texts, 2, row.bands);
}

TEST(MoskeltCurvePlot, APictureShowsEverySample)
{
    QTemporaryDir folder;
    const QString study = folder.filePath(QStringLiteral("nine.csv"));
    QByteArray text = "type";
    for (int sample = 1; sample <= 9; ++sample)
        text += ",sample-" + QByteArray::number(sample);
    text += "\n";
    for (int type = 1; type <= 4; ++type) {
        text += "t" + QByteArray::number(type);
        for (int sample = 1; sample <= 9; ++sample)
            text += "," + QByteArray::number(sample * type);
        text += "\n";
    }
    putFile(study, text);

    const QString curve = folder.filePath(QStringLiteral("curve.svg"));
    // More samples than types: the orientation is given, so that no note says it.
    const Outcome outcome = runCurve({"--exact", "--samples-in", "columns", "--plot", curve, study});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(pictureProblem(curve, {"sample-1", "sample-8", "sample-9"}), QString());
    // Every sample is still in the table.
    EXPECT_TRUE(outcome.out.contains("\nsample-9,"));
}

TEST(MoskeltCurvePlot, NeedsNoDisplay)
{
    // No X server, no Wayland, and a platform named that would need one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("curve.png"));
    const QString table = folder.filePath(QStringLiteral("curve.csv"));

    const Outcome outcome =
        runCurve({"-r", "10", "-o", table, "--plot", picture, listPath("fifty-five-isolates.txt")}, {}, environment);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.err, "");
    const QString problem = pictureProblem(picture, {});
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(contentsOf(table).count("\r\n"), 55);
}

TEST(MoskeltCurvePlot, RefusesAndLeavesNoTable)
{
    QTemporaryDir folder;
    const QString table = folder.filePath(QStringLiteral("table.csv"));
    struct Case {
        const char* behaviour;
        QStringList arguments;
        int exitCode;
        std::string message;   // the first line on standard error
        QStringList left = {}; // files left in the folder
    };
    const Case cases[] = {
        {"a name that names no picture format",
         {"--plot", folder.filePath("curve.txt"), "-o", table, listPath("two-types.txt")},
         2,
         "moskelt-curve: --plot: '" + folder.filePath("curve.txt").toStdString()
             + "' does not end in .svg, .png or .pdf"},
        {"no name",
         {"-o", table, listPath("two-types.txt"), "--plot"},
         2,
         "moskelt-curve: Missing value after '--plot'."},
        {"a picture in a missing folder",
         {"--plot", folder.filePath("none/curve.svg"), "-o", table, listPath("two-types.txt")},
         1,
         "moskelt-curve: Datei " + folder.filePath("none/curve.svg").toStdString() + " kann nicht erstellt werden."},
        {"a bad list",
         {"--plot", folder.filePath("curve.svg"), "-o", table, listPath("trailing-space.txt")},
         1,
         "moskelt-curve: '2 ' ist kein g\xc3\xbcltiger Integerwert."},
        {"a coverage picture named as no format",
         {"--plot-coverage", folder.filePath("coverage.csv"), "-o", table, listPath("two-types.txt")},
         2,
         "moskelt-curve: --plot-coverage: '" + folder.filePath("coverage.csv").toStdString()
             + "' does not end in .svg, .png or .pdf"},
        {"the estimator table, which has no curve",
         {"--estimate", "--plot", folder.filePath("curve.svg"), "-o", table, listPath("two-types.txt")},
         2,
         "moskelt-curve: --estimate takes no --plot"},
        {"the incidence estimators, which have no curve",
         {"--incidence", "--estimate", "--plot", folder.filePath("curve.svg"), "-o", table,
          QStringLiteral(MOSKELT_CURVE_TABLES "/study.csv")},
         2,
         "moskelt-curve: --incidence --estimate takes no --plot"},
        {"the Hill numbers at sizes, which have no curve",
         {"--at-size", "10,20", "--plot", folder.filePath("curve.svg"), "-o", table, listPath("two-types.txt")},
         2,
         "moskelt-curve: --at-size takes no --plot"},
        {"a picture size that is no page",
         {"--orders", "1", "--plot", folder.filePath("c.svg"), "--plot-size", "5x5", "-o", table,
          listPath("two-types.txt")},
         2,
         "moskelt-curve: --plot-size takes WIDTHxHEIGHT in millimetres, each from 30 to 1000, such as 180x60, not "
         "'5x5'"},
        {"the incidence Hill numbers at sizes, which have no curve",
         {"--incidence", "--at-size", "auto", "--plot", folder.filePath("curve.svg"), "-o", table,
          QStringLiteral(MOSKELT_CURVE_TABLES "/study.csv")},
         2,
         "moskelt-curve: --incidence --at-size takes no --plot"},
        {"a picture size that leaves its panels no room",
         {"--orders", "0,1,2", "--plot-coverage", folder.filePath("c.svg"), "--plot-size", "30x30", "-o", table,
          listPath("fifty-five-isolates.txt")},
         1,
         "moskelt-curve: " + folder.filePath("c.svg").toStdString()
             + ": --plot-size 30x30 leaves each of its 4 panels 15 x 1 mm beside the legend; give a larger size (at "
               "least 25 mm a panel)"},
        {"the incidence profile, which has no coverage picture",
         {"--incidence", "--profile", "auto", "--plot-coverage", folder.filePath("c.svg"), "-o", table,
          QStringLiteral(MOSKELT_CURVE_TABLES "/study.csv")},
         2,
         "moskelt-curve: --incidence --profile takes no --plot-coverage"},
        {"a coverage picture in a missing folder, after a good curve picture",
         {"--exact", "--plot", folder.filePath("curve.svg"), "--plot-coverage", folder.filePath("none/c.svg"), "-o",
          table, listPath("two-types.txt")},
         1,
         "moskelt-curve: Datei " + folder.filePath("none/c.svg").toStdString() + " kann nicht erstellt werden.",
         {"curve.svg"}},
    };
    for (const Case& row : cases) {
        const Outcome outcome = runCurve(row.arguments);
        EXPECT_EQ(outcome.exitCode, row.exitCode) << row.behaviour;
        EXPECT_EQ(outcome.err.split('\n').front().toStdString(), row.message) << row.behaviour;
        EXPECT_EQ(outcome.out, "") << row.behaviour;
        EXPECT_EQ(filesIn(folder), row.left) << row.behaviour;
        QFile::remove(folder.filePath(QStringLiteral("curve.svg")));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // QProcess wants an application object.
    const QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
