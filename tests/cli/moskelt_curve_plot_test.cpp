// moskelt-curve's pictures (--plot), run as a process: a valid picture of the
// format its name asks for, beside the same table, without any display; and
// the refusals, which leave nothing written.
#include "tests/cli/curve_lists.h"
#include "tests/plot/picture_checks.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// The size of moskelt-curve's pictures, in pixels.
const QSize PictureSize(800, 600);
// The first colour of the palette, the one the curve is drawn in.
const QColor CurveColor(0x00, 0x72, 0xB2);

QString pictureProblem(const QString& path)
{
    const QByteArray bytes = contentsOf(path);
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return svgProblem(bytes, PictureSize,
                          {"Isolates drawn", "Types found", "type chosen first (this program's draw)",
                           "observed total: 55 isolates, 4 types"});
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return pngProblem(bytes, PictureSize, CurveColor, 100);
    return pdfProblem(bytes, PictureSize);
}

QStringList filesIn(const QTemporaryDir& folder)
{
    return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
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
        const QString problem = pictureProblem(picture);
        EXPECT_TRUE(problem.isEmpty()) << name << ": " << problem.toStdString();
    }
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
    const QString problem = pictureProblem(picture);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(contentsOf(table).count("\r\n"), 55);
}

TEST(MoskeltCurvePlot, RefusesAndWritesNothing)
{
    QTemporaryDir folder;
    const QString table = folder.filePath(QStringLiteral("table.csv"));
    struct Case {
        const char* behaviour;
        QStringList arguments;
        int exitCode;
        std::string message; // the first line on standard error
    };
    const Case cases[] = {
        {"a name that names no picture format",
         {"--plot", folder.filePath("curve.txt"), "-o", table, listPath("two-types.txt")}, 2,
         "moskelt-curve: --plot: '" + folder.filePath("curve.txt").toStdString() +
             "' does not end in .svg, .png or .pdf"},
        {"no name", {"-o", table, listPath("two-types.txt"), "--plot"}, 2, "moskelt-curve: Missing value after '--plot'."},
        {"a picture in a missing folder",
         {"--plot", folder.filePath("none/curve.svg"), "-o", table, listPath("two-types.txt")}, 1,
         "moskelt-curve: Datei " + folder.filePath("none/curve.svg").toStdString() + " kann nicht erstellt werden."},
        {"a bad list", {"--plot", folder.filePath("curve.svg"), "-o", table, listPath("trailing-space.txt")}, 1,
         "moskelt-curve: '2 ' ist kein g\xc3\xbcltiger Integerwert."},
    };
    for (const Case& row : cases) {
        const Outcome outcome = runCurve(row.arguments);
        EXPECT_EQ(outcome.exitCode, row.exitCode) << row.behaviour;
        EXPECT_EQ(outcome.err.split('\n').front().toStdString(), row.message) << row.behaviour;
        EXPECT_EQ(outcome.out, "") << row.behaviour;
        EXPECT_EQ(filesIn(folder), QStringList{}) << row.behaviour;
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
