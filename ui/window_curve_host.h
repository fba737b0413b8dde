// What a calculation started from the main window reads and writes: the input
// box's displayed lines, the result box, and the window system's event queue.
#pragma once

#include "ui/displayed_lines.h"

#include "engine/calc_curve.h"

#include <functional>
#include <vector>

class QPlainTextEdit;

namespace moskelt::ui {

class WindowCurveHost : public moskelt::engine::CurveHost {
public:
    WindowCurveHost(QPlainTextEdit& inputBox, QPlainTextEdit& resultBox, std::function<void()> processPendingEvents);

    std::string_view InputLine(std::size_t index) override;
    std::optional<std::uint64_t> InputRevision() override;
    void ClearResults() override;
    void AppendResults(std::span<const moskelt::engine::ResultLine> lines) override;
    void ProcessPendingEvents() override;

    // Puts the lines of the finished (or failed) calculation into the result
    // box. A calculation that never cleared the result list leaves it as it was.
    void showResults();

    // The lines the result box shows, as numbers.
    const std::vector<moskelt::engine::ResultLine>& shownLines() const { return shown_; }

private:
    DisplayedLines inputLines_;
    QPlainTextEdit& resultBox_;
    std::function<void()> processPendingEvents_;
    // The result list lives here while a calculation runs: the box only needs
    // to show it when the user can look, and then it has just been cleared.
    std::vector<moskelt::engine::ResultLine> results_;
    std::vector<moskelt::engine::ResultLine> shown_;
    bool resultsCleared_ = false;
};

} // namespace moskelt::ui
