// A CurveHost for tests: an input list of strings, a result list of texts,
// a log of the calls in order, and a hook that runs where events would.
#pragma once

#include "engine/calc_curve.h"
#include "engine/parse_int_text.h"
#include "engine/result_line.h"
#include "tests/shared/worked_rows.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::test {

class TestHost : public engine::CurveHost {
public:
    explicit TestHost(std::vector<std::string> input = {}) : Input(std::move(input)) {}

    std::vector<std::string> Input;
    // Empty: the host cannot tell (the list is read in full every repetition).
    std::optional<std::uint64_t> Revision;

    std::vector<std::string> Results; // the result list as a user would see it
    // The result list as it stood at each ClearResults, just before it was emptied.
    std::vector<std::vector<std::string>> ClearedResults;
    // One letter per call: C clear, R read of line 0, E pending events, A append.
    std::string Calls;
    std::size_t LinesRead = 0;

    std::function<void(TestHost&)> OnPendingEvents;

    std::string_view InputLine(std::size_t index) override
    {
        ++LinesRead;
        if (index == 0)
            Calls += 'R';
        if (index >= Input.size())
            return {};
        return Input[index];
    }

    std::optional<std::uint64_t> InputRevision() override { return Revision; }

    void ClearResults() override
    {
        Calls += 'C';
        ClearedResults.push_back(Results);
        Results.clear();
    }

    void AppendResults(std::span<const engine::ResultLine> lines) override
    {
        if (Calls.empty() || Calls.back() != 'A')
            Calls += 'A';
        for (const engine::ResultLine& line : lines)
            Results.push_back(engine::FormatResultLine(line));
    }

    void ProcessPendingEvents() override
    {
        Calls += 'E';
        if (OnPendingEvents)
            OnPendingEvents(*this);
    }
};

// A fresh generator and tables per test, so no test depends on another.
struct Calculation {
    engine::SeededGenerator Generator;
    engine::CurveTables Tables;

    void Run(TestHost& host, std::string_view repetitions, std::string_view seed)
    {
        engine::CalcCurve(host, repetitions, seed, Generator, Tables);
    }
};

} // namespace moskelt::test
