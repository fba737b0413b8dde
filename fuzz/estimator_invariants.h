// What every estimator table must satisfy, for the abundance and the
// incidence estimators alike: seven rows, an estimate missing only where a
// note says so, finite estimates not below the types seen (but for the
// second-order jackknife), finite non-negative standard errors and intervals
// around their estimates.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace moskelt::analysis::fuzz {

inline void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// Rounding may put a value a little past its bound.
inline bool AtMost(double value, double bound)
{
    return value <= bound + 1e-9 * std::fabs(bound) + 1e-9;
}

// Table: Rows and Notes; Name: its estimator enumeration.
template <typename Table, typename Name>
void CheckEstimatorTable(const Table& table, double seen, Name observed, Name jack2, Name mayBeUndefined)
{
    Check(table.Rows.size() == 7, "not seven estimators");
    for (const auto& row : table.Rows) {
        if (!row.Value) {
            Check(row.Name == mayBeUndefined && !table.Notes.empty(), "an estimate missing without a note");
            continue;
        }
        Check(std::isfinite(*row.Value), "an estimate is not finite");
        if (row.Name != jack2)
            Check(AtMost(seen, *row.Value), "an estimate below the types seen");
        if (row.Name == observed)
            continue;
        Check(row.Se && std::isfinite(*row.Se) && *row.Se >= 0.0,
              "a standard error is not a finite non-negative number");
        Check(AtMost(*row.Lower, *row.Value) && AtMost(*row.Value, *row.Upper), "an interval misses its estimate");
    }
}

} // namespace moskelt::analysis::fuzz
