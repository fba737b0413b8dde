// Parsing and expanding the draw numbers a curve reports.
#include "analysis/points.h"

#include "analysis/abundance.h"
#include "analysis/count_text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace moskelt::analysis {

namespace {

std::string Expected(std::string_view text)
{
    return "expected all, step:K, log:N or a comma-separated list of draws from 1 up, not '" + std::string(text) + "'";
}

std::uint64_t PositiveNumber(std::string_view text, std::string_view whole)
{
    const std::optional<std::uint64_t> value = ParseCountText(text);
    if (!value || *value == 0)
        throw AnalysisError(Expected(whole));
    return *value;
}

void CheckCount(std::uint64_t points)
{
    if (points > MaxPoints)
        throw AnalysisError("that makes " + std::to_string(points) + " points; at most " + std::to_string(MaxPoints)
                            + " are reported (step:K or log:N give fewer)");
}

} // namespace

PointSpec ParsePointSpec(std::string_view text)
{
    PointSpec wanted;
    if (text == "all") {
        wanted.Type = PointSpec::Kind::All;
    } else if (text.starts_with("step:")) {
        wanted.Type = PointSpec::Kind::Every;
        wanted.Number = PositiveNumber(text.substr(5), text);
    } else if (text.starts_with("log:")) {
        wanted.Type = PointSpec::Kind::LogSpaced;
        wanted.Number = PositiveNumber(text.substr(4), text);
        CheckCount(wanted.Number);
    } else {
        wanted.Type = PointSpec::Kind::Listed;
        for (std::size_t start = 0;;) {
            const std::size_t comma = text.find(',', start);
            wanted.Listed.push_back(PositiveNumber(text.substr(start, comma - start), text));
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
    }
    return wanted;
}

std::vector<std::uint64_t> ExpandPoints(const PointSpec& wanted, std::uint64_t isolates, std::uint64_t last)
{
    std::vector<std::uint64_t> points;
    PointSpec::Kind kind = wanted.Type;
    std::uint64_t number = wanted.Number;
    if (kind == PointSpec::Kind::Automatic) {
        kind = last <= AutomaticAllUpTo ? PointSpec::Kind::All : PointSpec::Kind::LogSpaced;
        number = AutomaticLogPoints;
    }
    switch (kind) {
    case PointSpec::Kind::Automatic:
    case PointSpec::Kind::All:
        CheckCount(last);
        for (std::uint64_t m = 1; m <= last; ++m)
            points.push_back(m);
        break;
    case PointSpec::Kind::Every:
        CheckCount(last / number);
        // Stops before m + number could pass 2^64 and wrap.
        for (std::uint64_t m = number; m <= last; m += number) {
            points.push_back(m);
            if (last - m < number)
                break;
        }
        break;
    case PointSpec::Kind::LogSpaced:
        if (last == 0 || number < 2)
            break;
        points.push_back(1);
        for (std::uint64_t i = 1; i + 1 < number; ++i) {
            const double m = std::round(std::exp(static_cast<double>(i) / static_cast<double>(number - 1)
                                                 * std::log(static_cast<double>(last))));
            points.push_back(std::clamp(static_cast<std::uint64_t>(m), std::uint64_t{1}, last));
        }
        break;
    case PointSpec::Kind::Listed:
        for (const std::uint64_t m : wanted.Listed) {
            if (m > last)
                throw AnalysisError("the draw " + std::to_string(m) + " is past the " + std::to_string(last)
                                    + (last == isolates ? " isolates of the list" : " draws of the curve"));
        }
        points = wanted.Listed;
        break;
    }
    if (kind != PointSpec::Kind::Listed) {
        if (isolates > 0)
            points.push_back(isolates);
        if (last > 0)
            points.push_back(last);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

} // namespace moskelt::analysis
