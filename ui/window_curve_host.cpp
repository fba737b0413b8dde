// The main window's side of a calculation.
#include "ui/window_curve_host.h"

#include <QPlainTextEdit>

#include <string>

namespace moskelt::ui {

WindowCurveHost::WindowCurveHost(QPlainTextEdit& inputBox, QPlainTextEdit& resultBox,
                                 std::function<void()> processPendingEvents)
    : inputLines_(inputBox), resultBox_(resultBox), processPendingEvents_(std::move(processPendingEvents))
{
}

std::string_view WindowCurveHost::InputLine(std::size_t index)
{
    return inputLines_.line(index);
}

std::optional<std::uint64_t> WindowCurveHost::InputRevision()
{
    return inputLines_.revision();
}

void WindowCurveHost::ClearResults()
{
    results_.clear();
    resultsCleared_ = true;
}

void WindowCurveHost::AppendResults(std::span<const moskelt::engine::ResultLine> lines)
{
    // The calculation always clears the list before it appends to it.
    results_.insert(results_.end(), lines.begin(), lines.end());
}

void WindowCurveHost::ProcessPendingEvents()
{
    // Whatever the events do (paint, save), they see the box just cleared.
    if (!resultBox_.document()->isEmpty())
        resultBox_.clear();
    processPendingEvents_();
}

void WindowCurveHost::showResults()
{
    if (!resultsCleared_)
        return;
    std::string text;
    text.reserve(results_.size() * 12);
    char buffer[moskelt::engine::MaxResultLineLength];
    for (const moskelt::engine::ResultLine& line : results_) {
        text.append(buffer, moskelt::engine::WriteResultLine(buffer, line));
        text += '\n'; // every line ends with a line break, the last one included
    }
    resultBox_.setPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    shown_.swap(results_);
    results_.clear();
    resultsCleared_ = false;
}

} // namespace moskelt::ui
