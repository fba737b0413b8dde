// Declaring and reading the statistics options.
#include "cli/statistics_options.h"

#include "analysis/abundance.h"
#include "analysis/count_text.h"
#include "analysis/exact_curve.h"

namespace moskelt::cli {

// The options are kept as members so that read can ask the parser about the same ones. read must
// get this parser after it has parsed.
StatisticsCommandLine::StatisticsCommandLine(QCommandLineParser& parser)
    : model_({"m", "model"},
             "Simulate the curve and write the statistics table (CSV): 'types' draws as the window does, "
             "'isolates' draws every isolate with equal chance (the classical random order). -r sets the "
             "repetitions, -s the seed.",
             "MODEL"),
      exact_("exact", "Write the exact expected curve of the classical model (CSV) instead of a simulation."),
      variance_("variance",
                "With --exact: the standard error of the curve, 'unconditional' (Colwell et al. 2012, the default; "
                "for comparing samples) or 'conditional' (Heck et al. 1975, as vegan's rarefy; slow on lists with "
                "many distinct counts).",
                "KIND"),
      extrapolate_("extrapolate",
                   "Extend the exact curve M isolates past the list (implies --exact). Reliable up to twice the "
                   "list's isolates; beyond, the prediction's bias grows large (a warning says so); refused past "
                   "ten times.",
                   "M"),
      points_({"p", "points"},
              "The draws to report: all, step:K, log:N or a comma-separated list (default: all up to 1000 draws, "
              "else log:200).",
              "POINTS"),
      estimate_({"e", "estimate"}, "Write the table of richness estimators (CSV) instead of a curve."),
      bootstrap_({"b", "bootstrap"}, "Bootstrap samples for the band of the extrapolated curve (default 200).", "B")
{
    parser.addOptions({model_, exact_, variance_, extrapolate_, points_, estimate_, bootstrap_});
}

std::variant<StatisticsOptions, QString> StatisticsCommandLine::read(const QCommandLineParser& parser,
                                                                    bool repetitionsSet) const
{
    StatisticsOptions options;
    // --extrapolate alone is enough to choose the exact curve.
    const bool exact = parser.isSet(exact_) || parser.isSet(extrapolate_);
    // Any of these asks for a curve. With none of them and no --estimate, the mode stays None.
    const bool curveOption = parser.isSet(model_) || exact || parser.isSet(points_) || parser.isSet(variance_) ||
                             parser.isSet(bootstrap_);
    // The checks run in order. --estimate refuses every curve option, exact refuses --model, and
    // any other curve option chooses a simulation. Examples: "-p log:50" alone gives a simulation;
    // "--variance" alone is refused below; "--bootstrap 50" alone chooses a simulation here and is
    // then refused at the next check.
    if (parser.isSet(estimate_)) {
        if (curveOption)
            return QStringLiteral("--estimate writes the estimator table and takes none of --model, --exact, "
                                  "--variance, --extrapolate, --points, --bootstrap");
        options.mode = StatisticsMode::Estimate;
    } else if (exact) {
        if (parser.isSet(model_))
            return QStringLiteral("--model simulates a curve; --exact and --extrapolate compute one");
        options.mode = StatisticsMode::Exact;
    } else if (curveOption) {
        if (parser.isSet(variance_))
            return QStringLiteral("--variance goes with --exact");
        options.mode = StatisticsMode::Simulation;
    }
    if (parser.isSet(bootstrap_) && !parser.isSet(extrapolate_))
        return QStringLiteral("--bootstrap goes with --extrapolate");
    // -r with mode None is accepted here.
    if (repetitionsSet && (options.mode == StatisticsMode::Exact || options.mode == StatisticsMode::Estimate))
        return QStringLiteral("-r repeats a simulation; --exact, --extrapolate and --estimate take none");

    if (parser.isSet(model_)) {
        const QString model = parser.value(model_);
        // Values are compared exactly, so case matters. types leaves the default model as it is.
        if (model == QLatin1String("isolates"))
            options.model = analysis::DrawModel::Isolates;
        else if (model != QLatin1String("types"))
            return QStringLiteral("--model takes types or isolates, not '%1'").arg(model);
    }
    if (parser.isSet(variance_)) {
        const QString variance = parser.value(variance_);
        if (variance == QLatin1String("conditional"))
            options.variance = analysis::Variance::Conditional;
        else if (variance != QLatin1String("unconditional"))
            return QStringLiteral("--variance takes unconditional or conditional, not '%1'").arg(variance);
    }
    if (parser.isSet(points_)) {
        try {
            // A malformed spec becomes a usage error naming --points.
            options.points = analysis::ParsePointSpec(parser.value(points_).toStdString());
        } catch (const analysis::AnalysisError& error) {
            return QStringLiteral("--points: ") + QString::fromStdString(error.what());
        }
    }
    if (parser.isSet(extrapolate_)) {
        const std::optional<std::uint64_t> extra = analysis::ParseCountText(parser.value(extrapolate_).toStdString());
        // The ceiling is the most any list could take, since list reading keeps a total within
        // MaxIsolates. exactTable then checks the limit against the actual list.
        if (!extra || *extra > analysis::MaxIsolates * analysis::MaxExtrapolationFactor)
            return QStringLiteral("--extrapolate takes a number of isolates, not '%1'").arg(parser.value(extrapolate_));
        options.extrapolate = *extra;
    }
    if (parser.isSet(bootstrap_)) {
        const std::optional<std::uint64_t> samples = analysis::ParseCountText(parser.value(bootstrap_).toStdString());
        // Zero is accepted. The ceiling fits in 32 bits, so the cast below cannot cut the value.
        if (!samples || *samples > MaxBootstrapSamples)
            return QStringLiteral("--bootstrap takes 0 to %1 samples, not '%2'")
                .arg(MaxBootstrapSamples)
                .arg(parser.value(bootstrap_));
        options.bootstrap = static_cast<std::uint32_t>(*samples);
    }
    // Fields of options that were not given keep their defaults.
    return options;
}

} // namespace moskelt::cli
