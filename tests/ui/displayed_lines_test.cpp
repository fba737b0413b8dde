// Tests of reading a text box as the lines it displays: wrapped lines come as
// their pieces, also when scrolled out of view, and what was read is kept
// until the text or the width changes.
#include "tests/ui/no_window_left_open.h"
#include "tests/ui/main_window_fixture.h"

#include "ui/displayed_lines.h"

using namespace moskelt::ui;

class DisplayedLinesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void wideLineIsReadAsItsPieces();
    void wordsBreakWhereTheBoxEnds();
    void pastTheLastLineIsEmpty();
    void revisionFollowsTextAndWidth();
};

namespace {

const QString longLine = QStringLiteral("1,") + QString(200, QLatin1Char('7')) + QStringLiteral("\u00e9nd");

QStringList readAll(DisplayedLines& lines, std::size_t from, std::size_t count)
{
    QStringList read;
    for (std::size_t i = from; i < from + count; ++i) {
        const std::string_view line = lines.line(i);
        read << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    }
    return read;
}

// Fills the box with 40 short lines, far more than it shows, then the long line.
void fillPastTheView(QPlainTextEdit& box)
{
    QStringList text;
    for (int i = 1; i <= 40; ++i)
        text << QStringLiteral("%1,1").arg(i);
    text << longLine << QStringLiteral("41,1");
    box.setPlainText(text.join(QLatin1Char('\n')));
}

} // namespace

void DisplayedLinesTest::cleanup()
{
    verifyNoWindowLeftOpen();
}

void DisplayedLinesTest::wideLineIsReadAsItsPieces()
{
    MainWindowFixture window;
    QPlainTextEdit& box = *window.form->Memo1;
    fillPastTheView(box);
    DisplayedLines lines(box);

    QCOMPARE(readAll(lines, 39, 1), QStringList{"40,1"});
    QStringList pieces;
    std::size_t index = 40;
    for (QString piece = readAll(lines, index, 1).front(); piece != QStringLiteral("41,1");
         piece = readAll(lines, ++index, 1).front()) {
        QVERIFY(!piece.isEmpty());
        QVERIFY2(box.fontMetrics().horizontalAdvance(piece) <= box.viewport()->width(), qPrintable(piece));
        pieces << piece;
    }
    QVERIFY(pieces.size() > 2);
    QCOMPARE(pieces.join(QString()), longLine);
}

void DisplayedLinesTest::wordsBreakWhereTheBoxEnds()
{
    // The input box does not look for a word boundary before breaking a line
    // (that costs time growing with the square of the line's length), so a
    // line of words is broken inside a word where the edge falls.
    MainWindowFixture window;
    QPlainTextEdit& box = *window.form->Memo1;
    const QString words = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
    box.setPlainText(words);
    DisplayedLines lines(box);
    QStringList pieces;
    for (std::size_t i = 0; !lines.line(i).empty(); ++i)
        pieces << readAll(lines, i, 1);
    QVERIFY(pieces.size() > 2);
    QCOMPARE(pieces.join(QString()), words);
    qsizetype brokenInsideAWord = 0;
    for (qsizetype i = 1; i < pieces.size(); ++i)
        brokenInsideAWord += pieces.at(i - 1).back().isLetter() && pieces.at(i).front().isLetter() ? 1 : 0;
    QVERIFY2(brokenInsideAWord > 0, qPrintable(pieces.join(QStringLiteral(" | "))));
}

void DisplayedLinesTest::pastTheLastLineIsEmpty()
{
    MainWindowFixture window;
    DisplayedLines lines(*window.form->Memo1);
    QCOMPARE(readAll(lines, 8, 4), (QStringList{"9,", "10,", "", ""}));
}

void DisplayedLinesTest::revisionFollowsTextAndWidth()
{
    MainWindowFixture window;
    QPlainTextEdit& box = *window.form->Memo1;
    fillPastTheView(box);
    DisplayedLines lines(box);
    const QStringList narrow = readAll(lines, 0, 60);
    const std::uint64_t first = lines.revision();
    QCOMPARE(lines.revision(), first);

    box.resize(box.width() * 3, box.height());
    const std::uint64_t widened = lines.revision();
    QVERIFY(widened != first);
    const QStringList wide = readAll(lines, 0, 60);
    QVERIFY(wide.indexOf(QStringLiteral("41,1")) < narrow.indexOf(QStringLiteral("41,1")));

    QTest::keyClick(&box, Qt::Key_A);
    QVERIFY(lines.revision() != widened);
}

QTEST_MAIN(DisplayedLinesTest)
#include "displayed_lines_test.moc"
