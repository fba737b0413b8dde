// The community-table readers, the module moskelt-curve loads to read a table.
#include "cli/table_module.h"

#include "tables/table_reader.h"

#include <sstream>

namespace moskelt::cli {

namespace {

tables::CommunityTable readFile(const std::string& path, const tables::TableReadOptions& options)
{
    return tables::ReadTableFile(path, options);
}

tables::CommunityTable readText(std::string text, const std::string& name, const tables::TableReadOptions& options)
{
    // The text is moved into the stream, and name is used in the reader's messages.
    std::istringstream in(std::move(text));
    return tables::ReadTableStream(in, name, options);
}

tables::SampleChoice chooseSamples(const tables::CommunityTable& table, const TableOptions& options,
                                   const std::string& name)
{
    // Sample names take precedence over positions. With neither, all samples are chosen.
    if (!options.sampleNames.empty())
        return tables::SamplesNamed(table, options.sampleNames, name);
    if (options.positions)
        return tables::SamplesInRange(table, *options.positions);
    return tables::AllSamples(table);
}

// A namespace-scope object, so the address handed out below stays valid for the program's life.
const TableFunctions Functions{readFile, readText, chooseSamples};

} // namespace
} // namespace moskelt::cli

// extern "C" with default visibility exports this unmangled name, by which the module's loader can
// look it up.
extern "C" __attribute__((visibility("default"))) const moskelt::cli::TableFunctions* moskelt_curve_table_functions()
{
    return &moskelt::cli::Functions;
}
