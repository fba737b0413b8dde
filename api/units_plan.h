// A request settled on assemblages of sampling units: a table's samples read
// as units (all of them, or one assemblage per group), or a frequency list.
// As for a table's samples, the levels and limits are fixed before any
// assemblage is computed.
#pragma once

#include "api/request.h"
#include "api/rows.h"

#include "analysis/incidence.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace moskelt::api {

struct Assemblage {
    std::string Group; // empty for the whole survey
    analysis::IncidenceData Data;
    // The units' types, for the computations that need the units themselves
    // (the conditional variance, the units drawn); none for a frequency list.
    std::vector<analysis::UnitTypes> Units;
};

class UnitsPlan {
public:
    // typeCount: the types the units' type places refer to. Raises
    // std::runtime_error, naming the option, for what the assemblages refuse.
    UnitsPlan(Request request, std::span<const Assemblage> assemblages, std::size_t typeCount);

    const Request& Settled() const { return request_; }

    // One assemblage's rows; `where` names it in a refusal ("s.csv"). A whole
    // survey extrapolated past the limit is refused (std::runtime_error), as a
    // plain list is; a group ends at the limit with a note, as a table's
    // sample does. Raises analysis::AnalysisError for data the computation refuses.
    Rows RowsOf(const Assemblage& assemblage, const std::string& where) const;

    // How many assemblages are extrapolated past where the prediction is reliable.
    std::size_t FarAssemblages(std::span<const Assemblage> assemblages) const;

private:
    Request request_;
    std::size_t typeCount_;
};

// The assemblage of the given units of a table (its samples read as units).
Assemblage UnitsOf(std::span<const analysis::UnitTypes> units, std::size_t typeCount, std::string group = {});

} // namespace moskelt::api
