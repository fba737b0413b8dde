// A run's rows as named columns, the form a data frame is made from: the
// columns and their order are moskelt-curve's for the same computation, with
// a first column "sample" or "group" where the run has several.
#pragma once

#include "api/analyse.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::bindings {

struct Column {
    enum class Kind {
        Whole,  // whole numbers (draws, orders, depths): integer columns where a face has them
        Number, // any number; NaN stands for an empty cell
        Text,
    };
    std::string Name;
    Kind Type = Kind::Number;
    std::vector<double> Numbers; // Whole and Number
    std::vector<std::string> Texts;
};

struct ResultColumns {
    std::vector<Column> Columns;
    std::size_t RowCount = 0;
};

// The columns of what the request computed. incidence: the rows are over
// sampling units ("t" for "m"). nameColumn: "sample" or "group" for the
// results' names, empty for none (a plain list, a whole survey).
ResultColumns ColumnsOf(const api::Analysis& analysis, bool incidence, std::string_view nameColumn);

} // namespace moskelt::bindings
