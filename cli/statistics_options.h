// The statistics options of moskelt-curve: which table to write instead of
// the window's result lines, and how.
#pragma once

#include "analysis/exact_curve.h"
#include "analysis/points.h"
#include "analysis/rarefaction.h"
#include "analysis/simulation.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace moskelt::cli {

// Without any statistics option moskelt-curve writes the window's result lines.
enum class StatisticsMode { None, Simulation, Exact, Estimate };

// Bootstrap samples are refused past this many.
inline constexpr std::uint32_t MaxBootstrapSamples = 100000;
// Repetitions of a simulation are refused past this many.
inline constexpr std::uint32_t MaxSimulationRepetitions = 1000000;

struct StatisticsOptions {
    StatisticsMode mode = StatisticsMode::None;
    analysis::DrawModel model = analysis::DrawModel::Types;
    analysis::PointSpec points;
    analysis::Variance variance = analysis::Variance::Unconditional;
    std::uint64_t extrapolate = 0; // isolates past the list, exact curve only
    std::uint32_t bootstrap = analysis::DefaultBootstrapSamples;
};

// Adds the options to a parser, and reads them once it has parsed.
class StatisticsCommandLine {
public:
    explicit StatisticsCommandLine(QCommandLineParser& parser);

    // The options, or what is wrong with them (a usage error).
    // repetitionsSet: whether -r was given, which only the simulations take.
    std::variant<StatisticsOptions, QString> read(const QCommandLineParser& parser, bool repetitionsSet) const;

private:
    QCommandLineOption model_;
    QCommandLineOption exact_;
    QCommandLineOption variance_;
    QCommandLineOption extrapolate_;
    QCommandLineOption points_;
    QCommandLineOption estimate_;
    QCommandLineOption bootstrap_;
};

} // namespace moskelt::cli
