// The host of one calculation from the command line: the list read line by
// line as the calculation asks for it, the result lines kept as numbers and
// formatted once at the end.
#pragma once

#include "cli/list_line_reader.h"
#include "engine/calc_curve.h"

#include <functional>
#include <string_view>
#include <vector>

namespace moskelt::cli {

class CurveRunHost final : public engine::CurveHost {
public:
    // onRepetition runs once per repetition, where the window would let its
    // events be handled.
    CurveRunHost(ListLineReader& list, std::function<void()> onRepetition);

    // Reads the list only as far as the calculation asks: it stops at the
    // line that ends the list or at the first line it refuses, whatever follows.
    std::string_view InputLine(std::size_t index) override;
    // The list never changes during the run, so it is read only once.
    std::optional<std::uint64_t> InputRevision() override { return 0; }
    void ClearResults() override;
    void AppendResults(std::span<const engine::ResultLine> lines) override;
    void ProcessPendingEvents() override;

    const std::vector<engine::ResultLine>& results() const { return results_; }

private:
    ListLineReader& list_;
    std::size_t linesRead_ = 0;
    std::string_view lastLine_;
    bool listEnded_ = false;
    std::function<void()> onRepetition_;
    std::vector<engine::ResultLine> results_;
};

} // namespace moskelt::cli
