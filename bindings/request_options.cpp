// Each option's reader, with the limits and words of moskelt-curve's.
#include "bindings/request_options.h"

#include "analysis/abundance.h"
#include "analysis/count_text.h"
#include "analysis/exact_curve.h"
#include "analysis/points.h"
#include "api/levels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

namespace moskelt::bindings {

namespace {

using api::Quoted;

// As moskelt-curve's limits.
constexpr std::uint64_t MaxBootstrapSamples = 100000;
constexpr std::uint64_t MaxRepetitions = 1000000;

// Splits at every comma and keeps empty items: "1,,2" gives "1", "" and "2", and "" gives one
// empty item. The items are views into text, so text must outlive them.
std::vector<std::string_view> CommaItems(std::string_view text)
{
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return items;
        start = comma + 1;
    }
}

// The bounds low and high are both inclusive. A value that does not parse or is out of range is
// refused as refusal + ", not " + the quoted text.
std::uint64_t CountIn(std::string_view text, std::uint64_t low, std::uint64_t high, const std::string& refusal)
{
    const std::optional<std::uint64_t> value = analysis::ParseCountText(text);
    if (!value || *value < low || *value > high)
        throw OptionError(refusal + ", not " + Quoted(text));
    return *value;
}

// from_chars must consume the whole text and give a finite value. It accepts no leading whitespace
// or '+', so " 0.5", "+0.5", "0.5x" and "inf" all give nullopt.
std::optional<double> NumberIn(std::string_view text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

using Reader = std::function<void(const std::string& value, api::Request& request, bool incidence)>;

void ReadOrders(const std::string& value, api::Request& request, bool)
{
    // Clearing first lets the option replace the default list. The orders keep the sequence given,
    // so "2,0" gives {2, 0}.
    request.Orders.clear();
    const std::string refusal = "orders takes a list of the orders 0, 1 and 2, each once, not " + Quoted(value);
    for (const std::string_view item : CommaItems(value)) {
        const std::optional<std::uint64_t> order = analysis::ParseCountText(item);
        // An order above 2, or one already taken, refuses the whole value with the same message.
        if (!order || *order > 2
            || std::find(request.Orders.begin(), request.Orders.end(), *order) != request.Orders.end())
            throw OptionError(refusal);
        request.Orders.push_back(static_cast<unsigned>(*order));
    }
}

void ReadPoints(const std::string& value, api::Request& request, bool)
{
    try {
        request.Points = analysis::ParsePointSpec(value);
    } catch (const analysis::AnalysisError& error) {
        // Errors from parsing the point spec become option errors prefixed with "points: ".
        throw OptionError(std::string("points: ") + error.what());
    }
}

// "2n": to twice each sample's own size, the usual end of the curve.
void ReadExtrapolate(const std::string& value, api::Request& request, bool incidence)
{
    const std::string unit = incidence ? "units" : "isolates";
    // A value of two or more characters ending in n or N sets Times: "3n" gives 3, and K must lie
    // from 2 to MaxExtrapolationFactor. Any other value is read as a count of units or isolates
    // into Past.
    if (value.size() >= 2 && (value.back() == 'n' || value.back() == 'N')) {
        request.Extrapolate.Times =
            CountIn(std::string_view(value).substr(0, value.size() - 1), 2, analysis::MaxExtrapolationFactor,
                    "extrapolate Kn takes K from 2 to " + std::to_string(analysis::MaxExtrapolationFactor));
        return;
    }
    request.Extrapolate.Past = CountIn(value, 0, analysis::MaxIsolates * analysis::MaxExtrapolationFactor,
                                       "extrapolate takes a number of " + unit + " or Kn");
}

void ReadVariance(const std::string& value, api::Request& request, bool)
{
    if (value == "unconditional")
        request.Variance = analysis::Variance::Unconditional;
    else if (value == "conditional")
        request.Variance = analysis::Variance::Conditional;
    else
        throw OptionError("variance is 'unconditional' or 'conditional', not " + Quoted(value));
}

void ReadBootstrap(const std::string& value, api::Request& request, bool)
{
    // The upper bound of 100000 fits in 32 bits, so the cast keeps the value.
    request.Bootstrap = static_cast<std::uint32_t>(CountIn(
        value, 0, MaxBootstrapSamples, "bootstrap takes 0 to " + std::to_string(MaxBootstrapSamples) + " samples"));
}

void ReadSeed(const std::string& value, api::Request& request, bool)
{
    // The bound UINT32_MAX makes the narrowing cast exact.
    request.Seed =
        static_cast<std::uint32_t>(CountIn(value, 0, UINT32_MAX, "seed takes a whole number from 0 to 4294967295"));
}

void ReadConfidence(const std::string& value, api::Request& request, bool)
{
    const std::optional<double> level = NumberIn(value);
    // Both ends are excluded, so "0" and "1" are refused as well as text that is not a number.
    if (!level || *level <= 0.0 || *level >= 1.0)
        throw OptionError("conf takes a confidence level above 0 and below 1, not " + Quoted(value));
    request.Confidence = *level;
}

void ReadCoverages(const std::string& value, api::Request& request, bool)
{
    request.Coverages.clear();
    // "auto" leaves the coverage list empty. Any other value needs each comma item strictly
    // between 0 and 1, and the message quotes only the item refused.
    if (value == "auto")
        return;
    for (const std::string_view item : CommaItems(value)) {
        const std::optional<double> level = NumberIn(item);
        if (!level || *level <= 0.0 || *level >= 1.0)
            throw OptionError("levels takes auto or coverages above 0 and below 1, not " + Quoted(item));
        request.Coverages.push_back(*level);
    }
}

void ReadSizes(const std::string& value, api::Request& request, bool incidence)
{
    request.Sizes.clear();
    // "auto" leaves the size list empty. Otherwise each item must be a whole number of at least 1,
    // with the unit word chosen by incidence.
    if (value == "auto")
        return;
    for (const std::string_view item : CommaItems(value))
        request.Sizes.push_back(
            CountIn(item, 1, UINT64_MAX,
                    std::string("sizes takes auto or numbers of ") + (incidence ? "units" : "isolates") + " from 1"));
}

void ReadModel(const std::string& value, api::Request& request, bool incidence)
{
    // With incidence data only "units" is accepted, and Model is left at its default.
    if (incidence) {
        if (value != "units")
            throw OptionError("model: incidence data are drawn as 'units', not " + Quoted(value));
        return;
    }
    if (value == "types")
        request.Model = analysis::DrawModel::Types;
    else if (value == "isolates")
        request.Model = analysis::DrawModel::Isolates;
    else
        throw OptionError("model is 'types' or 'isolates' (or 'units' with incidence data), not " + Quoted(value));
}

void ReadRepetitions(const std::string& value, api::Request& request, bool)
{
    // The range 1 to 1000000 fits in 32 bits, so the cast is exact.
    request.Repetitions = static_cast<std::uint32_t>(
        CountIn(value, 1, MaxRepetitions, "repetitions takes 1 to " + std::to_string(MaxRepetitions)));
}

void ReadDepth(const std::string& value, api::Request& request, bool)
{
    request.Depth = CountIn(value, 1, UINT64_MAX, "depth takes a number of isolates from 1");
}

const std::map<std::string, Reader, std::less<>>& Readers()
{
    // The table is built once, on the first call. std::less<> lets find take other string-like
    // keys.
    static const std::map<std::string, Reader, std::less<>> readers{
        {"orders", ReadOrders},     {"points", ReadPoints},           {"extrapolate", ReadExtrapolate},
        {"variance", ReadVariance}, {"bootstrap", ReadBootstrap},     {"seed", ReadSeed},
        {"conf", ReadConfidence},   {"levels", ReadCoverages},        {"sizes", ReadSizes},
        {"model", ReadModel},       {"repetitions", ReadRepetitions}, {"depth", ReadDepth},
    };
    return readers;
}

} // namespace

api::Request RequestOf(api::Computation what, const OptionTexts& options, bool incidence)
{
    api::Request request;
    request.What = what;
    // Options are applied in the iteration order of options, each by its own reader on top of the
    // Request's defaults. The first unknown name stops the whole call.
    for (const auto& [name, value] : options) {
        const auto reader = Readers().find(name);
        if (reader == Readers().end())
            throw OptionError("there is no option " + Quoted(name));
        reader->second(value, request, incidence);
    }
    return request;
}

api::Computation ComputationNamed(const std::string& name)
{
    // Maps each computation name a caller passes to its api::Computation. A name not in the map is
    // refused as an option error.
    static const std::map<std::string, api::Computation, std::less<>> computations{
        {"exact", api::Computation::ExactCurve},
        {"simulated", api::Computation::SimulatedCurve},
        {"estimators", api::Computation::Estimators},
        {"hill_curve", api::Computation::HillCurve},
        {"hill_at_coverage", api::Computation::HillAtCoverage},
        {"hill_at_size", api::Computation::HillAtSize},
        {"subsample_estimators", api::Computation::SubsampleEstimators},
    };
    const auto found = computations.find(name);
    if (found == computations.end())
        throw OptionError("there is no computation " + Quoted(name));
    return found->second;
}

} // namespace moskelt::bindings
