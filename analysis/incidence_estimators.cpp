// The incidence estimators and their zero cases.
#include "analysis/incidence_estimators.h"

#include "analysis/delta_method.h"

#include <algorithm>

namespace moskelt::analysis {

namespace {

struct UnitFacts {
    double Seen = 0.0;  // S_obs
    double Units = 0.0; // T
    PerCount Q{};       // Q_k
    double A = 0.0;     // (T - 1) / T
    double Z = 0.0;     // of the bands
};

AddedTypes Chao2(const UnitFacts& u)
{
    const double q1 = u.Q[1];
    const double q2 = u.Q[2];
    AddedTypes added;
    // With Q2 > 0 this is the classical form. With Q2 = 0 it falls back to A Q1 (Q1 - 1) / 2, and
    // with both 0 it adds nothing. The slopes are the partial derivatives by Q1 and Q2. For
    // example, T = 10, Q1 = 4 and Q2 = 2 add 0.9 * 16 / 4 = 3.6.
    if (q2 > 0.0) {
        added.Types = u.A * q1 * q1 / (2.0 * q2);
        added.Slopes[1] = u.A * q1 / q2;
        added.Slopes[2] = -u.A * q1 * q1 / (2.0 * q2 * q2);
    } else if (q1 > 0.0) {
        added.Types = u.A * q1 * (q1 - 1.0) / 2.0;
        added.Slopes[1] = u.A * (2.0 * q1 - 1.0) / 2.0;
    }
    return added;
}

AddedTypes Chao2BiasCorrected(const UnitFacts& u)
{
    const double q1 = u.Q[1];
    const double q2 = u.Q[2];
    AddedTypes added;
    // Q2 + 1 is at least 1, so this is always defined. It adds 0 when Q1 is 0 or 1.
    added.Types = u.A * q1 * (q1 - 1.0) / (2.0 * (q2 + 1.0));
    added.Slopes[1] = u.A * (2.0 * q1 - 1.0) / (2.0 * (q2 + 1.0));
    added.Slopes[2] = -u.A * q1 * (q1 - 1.0) / (2.0 * (q2 + 1.0) * (q2 + 1.0));
    return added;
}

AddedTypes IChao2(const UnitFacts& u)
{
    AddedTypes added = Chao2(u);
    const double q1 = u.Q[1];
    const double q2 = u.Q[2];
    const double q3 = u.Q[3];
    if (q3 == 0.0) // also every T below 3, where the factors below would divide by 0
        return added;
    // A missing Q4 is replaced by 1, and it then gets no slope because it is a constant there.
    const bool noQuadruplicates = u.Q[4] == 0.0;
    const double q4 = noQuadruplicates ? 1.0 : u.Q[4];
    // At T = 3 both factors are 0, so the addition is 0.
    const double k = (u.Units - 3.0) / (4.0 * u.Units);
    const double l = (u.Units - 3.0) / (2.0 * (u.Units - 1.0));
    const double inner = q1 - l * q2 * q3 / q4;
    // When the inner term is not positive, chao2's types and slopes are returned unchanged.
    if (inner <= 0.0)
        return added;
    added.Types += k * q3 / q4 * inner;
    added.Slopes[1] += k * q3 / q4;
    added.Slopes[2] -= k * l * q3 * q3 / (q4 * q4);
    added.Slopes[3] += k * q1 / q4 - 2.0 * k * l * q2 * q3 / (q4 * q4);
    if (!noQuadruplicates)
        added.Slopes[4] += -k * q1 * q3 / (q4 * q4) + 2.0 * k * l * q2 * q3 * q3 / (q4 * q4 * q4);
    return added;
}

// ICE; nothing when every incidence of the infrequent types is a unique (C = 0).
std::optional<AddedTypes> Ice(const UnitFacts& u)
{
    // C > 0 needs an infrequent type found twice or more, so T >= 2 where the factor counts.
    return RareCoverageEstimate(u.Q, u.Units > 1.0 ? u.Units / (u.Units - 1.0) : 1.0, 0.0);
}

AddedTypes Jack1(const UnitFacts& u)
{
    AddedTypes added;
    // At T = 1, A is 0, so jack1 adds nothing.
    added.Types = u.A * u.Q[1];
    added.Slopes[1] = u.A;
    return added;
}

AddedTypes Jack2(const UnitFacts& u)
{
    AddedTypes added;
    const double t = u.Units;
    if (t < 2.0) // one unit: nothing to leave out twice
        return added;
    // For example, T = 10, Q1 = 4 and Q2 = 2 give first 1.7 and second 64/90, so the added types
    // are 6.8 - 1.422 = 5.378.
    const double first = (2.0 * t - 3.0) / t;
    const double second = (t - 2.0) * (t - 2.0) / (t * (t - 1.0));
    added.Types = first * u.Q[1] - second * u.Q[2];
    added.Slopes[1] = first;
    added.Slopes[2] = -second;
    return added;
}

IncidenceEstimatorRow Row(IncidenceEstimator name, const UnitFacts& u, const AddedTypes& added)
{
    // The observed types, the Q's, the added types with their slopes and z go to
    // EstimateWithInterval. The row copies its value, SE and bounds.
    const DeltaEstimate e = EstimateWithInterval(u.Seen, u.Q, added, u.Z);
    return IncidenceEstimatorRow{name, e.Value, e.Se, e.Lower, e.Upper};
}

} // namespace

std::string_view IncidenceEstimatorName(IncidenceEstimator estimator) noexcept
{
    switch (estimator) {
    case IncidenceEstimator::Observed: return "observed";
    case IncidenceEstimator::Chao2: return "chao2";
    case IncidenceEstimator::Chao2BiasCorrected: return "chao2_bc";
    case IncidenceEstimator::IChao2: return "ichao2";
    case IncidenceEstimator::Ice: return "ice";
    case IncidenceEstimator::Jack1: return "jack1";
    case IncidenceEstimator::Jack2: return "jack2";
    }
    // Reached only for a value outside the enumerators, which gets an empty name.
    return {};
}

IncidenceEstimatorTable EstimateIncidenceRichness(const IncidenceData& data, double confidence)
{
    const IncidenceSummary summary = SummarizeIncidence(data);
    UnitFacts u;
    u.Seen = static_cast<double>(summary.TypesSeen);
    u.Units = static_cast<double>(summary.Units);
    // One unit makes A = 0, so chao2, chao2_bc and jack1 add nothing. Jack2 returns early below 2
    // units.
    u.A = (u.Units - 1.0) / u.Units;
    u.Z = BandZ(confidence);
    for (std::size_t k = 1; k <= RareLimit; ++k)
        u.Q[k] = static_cast<double>(summary.TypesInUnits(k));

    IncidenceEstimatorTable table;
    // The observed row carries no SE or bounds.
    table.Rows.push_back(IncidenceEstimatorRow{IncidenceEstimator::Observed, u.Seen, {}, {}, {}});
    table.Rows.push_back(Row(IncidenceEstimator::Chao2, u, Chao2(u)));
    table.Rows.push_back(Row(IncidenceEstimator::Chao2BiasCorrected, u, Chao2BiasCorrected(u)));
    table.Rows.push_back(Row(IncidenceEstimator::IChao2, u, IChao2(u)));
    if (const std::optional<AddedTypes> ice = Ice(u)) {
        table.Rows.push_back(Row(IncidenceEstimator::Ice, u, *ice));
    } else {
        table.Rows.push_back(IncidenceEstimatorRow{IncidenceEstimator::Ice, {}, {}, {}, {}});
        table.Notes.push_back("ice is undefined here: every type found in 10 units or fewer is found in one "
                              "unit only, so their coverage is 0");
    }
    table.Rows.push_back(Row(IncidenceEstimator::Jack1, u, Jack1(u)));
    table.Rows.push_back(Row(IncidenceEstimator::Jack2, u, Jack2(u)));

    // Inserted at the front, so this note comes before any ice note.
    if (summary.Units == 1 && summary.TypesSeen > 0)
        table.Notes.insert(table.Notes.begin(), "there is one unit only: it cannot tell a rare type from a "
                                                "common one, so the estimators give the types seen");
    else if (u.Q[1] == 0.0 && u.Q[2] > 0.0)
        table.Notes.insert(table.Notes.begin(),
                           "no type is found in one unit only but some in two; chao2, chao2_bc, ichao2, ice, "
                           "jack1 and jack2 rest on the uniques and are not meaningful here");
    return table;
}

} // namespace moskelt::analysis
