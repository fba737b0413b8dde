// The host of one calculation from the command line: a fixed list in, the
// result lines kept as numbers and formatted once at the end.
#pragma once

#include "engine/calc_curve.h"

#include <functional>
#include <string_view>
#include <vector>

namespace moskelt::cli {

class CurveRunHost final : public CurveHost {
public:
    // onRepetition runs once per repetition, where the window would let its
    // events be handled.
    CurveRunHost(std::vector<std::string_view> lines, std::function<void()> onRepetition);

    std::string_view InputLine(std::size_t index) override;
    // The list never changes during the run, so it is read only once.
    std::optional<std::uint64_t> InputRevision() override { return 0; }
    void ClearResults() override;
    void AppendResults(std::span<const ResultLine> lines) override;
    void ProcessPendingEvents() override;

    const std::vector<ResultLine>& results() const { return results_; }

private:
    std::vector<std::string_view> lines_;
    std::function<void()> onRepetition_;
    std::vector<ResultLine> results_;
};

} // namespace moskelt::cli
