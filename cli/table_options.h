// The community-table options of moskelt-curve: whether LIST is a table, which
// of its samples to run and on how many threads.
#pragma once

#include "cli/command_line.h"

#include "tables/community_table.h"
#include "tables/sample_selection.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace moskelt::cli {

struct TableOptions {
    bool enabled = false;                           // LIST is a community table
    tables::TableReadOptions read;                  // orientation and delimiter of a delimited table
    std::vector<std::string> sampleNames;           // --sample, in the order given
    std::optional<tables::PositionRange> positions; // --samples
    unsigned threads = 0;                           // 0: all cores
    std::optional<std::string> notesPath;           // --notes: every note, one per line
};

// "(--table, or a LIST ending in .csv, ...)", for the refusals of options that
// need a table.
std::string goesWithATable();

// Whether LIST is read as a table: --table, a name that asks for one, or
// content that shows one.
bool readsATable(const ParsedArguments& given, std::string_view listPath);

// The table options, in the order of the help.
std::span<const OptionSpec> tableOptionSpecs();

// The options for LIST at listPath, or what is wrong with them (a usage error).
std::variant<TableOptions, std::string> readTableOptions(const ParsedArguments& given, std::string_view listPath);

} // namespace moskelt::cli
