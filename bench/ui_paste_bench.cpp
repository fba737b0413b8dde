// How long the main window is busy after a large paste into its input box,
// and after one more key typed at the end of it, for pastes of several shapes.
// A window counts as usable again once the box has been painted.
#include "ui/main_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>

#include <array>

using namespace moskelt::ui;

namespace {

struct Shape {
    const char* name;
    QString (*make)(qsizetype bytes);
};

// Digits with a character other than a digit every `gap` characters.
QString digitsWithEvery(qsizetype bytes, qsizetype gap, QChar separator)
{
    QString text;
    text.reserve(bytes);
    for (qsizetype i = 0; i < bytes; ++i)
        text += (gap > 0 && i % gap == gap - 1) ? separator : QChar(u'0' + static_cast<char16_t>(i % 10));
    return text;
}

const std::array<Shape, 5> shapes{{
    {"unbroken", [](qsizetype bytes) { return digitsWithEvery(bytes, 0, u' '); }},
    {"space every 7", [](qsizetype bytes) { return digitsWithEvery(bytes, 7, u' '); }},
    {"space every 1000", [](qsizetype bytes) { return digitsWithEvery(bytes, 1000, u' '); }},
    {"short lines", [](qsizetype bytes) { return digitsWithEvery(bytes, 4, u'\n'); }},
    {"spaces only", [](qsizetype bytes) { return QString(bytes, u' '); }},
}};

// Pastes into the input box of a fresh window; returns the seconds until
// the box is painted, and then those of one key typed at the end.
std::pair<double, double> pasteAndType(const QString& text)
{
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return {-1, -1};
    QApplication::clipboard()->setText(text);
    form.Memo1->setFocus();
    form.Memo1->selectAll();

    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(form.Memo1, Qt::Key_V, Qt::ControlModifier);
    form.Memo1->repaint();
    QCoreApplication::processEvents();
    const double paste = static_cast<double>(clock.nsecsElapsed()) / 1e9;

    clock.restart();
    QTest::keyClick(form.Memo1, Qt::Key_A);
    form.Memo1->repaint();
    QCoreApplication::processEvents();
    const double key = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    form.hide();
    return {paste, key};
}

void PasteIntoInputBox(benchmark::State& state)
{
    const Shape& shape = shapes.at(static_cast<std::size_t>(state.range(0)));
    const qsizetype bytes = state.range(1) * 1024;
    const QString text = shape.make(bytes);
    state.SetLabel(shape.name);
    double key = 0;
    for (auto _ : state) {
        const auto [paste, typed] = pasteAndType(text);
        if (paste < 0) {
            state.SkipWithError("the window was not shown");
            return;
        }
        state.SetIterationTime(paste);
        key = typed;
    }
    state.counters["key_after_s"] = key;
}

} // namespace

// Arguments: shape, kilobytes. The 64 KB rows show how the time grows.
BENCHMARK(PasteIntoInputBox)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {64, 1024}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv)
{
    // The window needs no screen; a platform given by the caller still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
