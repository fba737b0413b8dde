// Drawing a table down to an even depth and writing it: text formats through
// the safe writer, BIOM 2.1 too, once the helper has made its bytes.
#include "cli/rarefied_output.h"

#include "cli/interrupt_flag.h"
#include "cli/output_file.h"
#include "cli/progress_line.h"
#include "api/rarefied_table.h"
#include "cli/mode_run.h"

#include "tables/biom_hdf5_process.h"
#include "tables/delimited_text.h"
#include "tables/table_formats.h"
#include "tables/table_writer.h"
#include "textfile/file_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace moskelt::cli {

namespace {

// The helper makes the file in memory; it is written here like every other output.
void writeBiomHdf5(const std::string& path, const tables::CommunityTable& table)
{
    tables::BiomReaderProcess helper;
    helper.Stop = throwIfInterrupted;
    const std::string bytes = tables::BiomHdf5ImageInProcess(path, table, "rarefied", "moskelt-curve", helper);
    if (interruptRequested())
        throw Interrupted{};
    textfile::writeFile(path, bytes);
}

} // namespace

std::optional<std::string> rarefiedOutputRefusal(const std::optional<std::string>& path)
{
    if (path && !tables::TableFormatOfName(*path))
        return "--subsample writes a table: -o '" + *path + "' does not end in " + tables::WritableEndings();
    return std::nullopt;
}

std::vector<std::string> writeRarefiedTable(const RarefiedOutput& output, const tables::CommunityTable& table,
                                            const std::vector<std::size_t>& chosen, const std::string& name,
                                            const std::vector<std::string>& notesFirst,
                                            const ClosedStandardDescriptors& closed)
{
    ProgressLine progress(stderr, ::isatty(STDERR_FILENO) == 1, static_cast<std::uint32_t>(chosen.size()),
                          ProgressLine::Clock::now, "samples");
    const api::RarefiedTable rarefied =
        api::Rarefy(table, chosen, output.depth, output.seed, output.threads, [&progress] {
            if (interruptRequested())
                throw Interrupted{};
            progress.repetitionStarting();
        });
    progress.clear();
    if (interruptRequested())
        throw Interrupted{};
    if (rarefied.Table.Samples.empty() && !chosen.empty())
        throw std::runtime_error("--subsample: no chosen sample has " + std::to_string(output.depth) + " isolates");
    std::vector<std::string> notes = notesFirst;
    if (!rarefied.LeftOut.empty())
        notes.push_back("note: " + name + ": " + api::LeftOutNote(rarefied.LeftOut, output.depth));
    for (const std::string& text : notes)
        note(text);

    const tables::TableFormat format =
        output.path ? *tables::TableFormatOfName(*output.path) : tables::TableFormat::Csv;
    if (format == tables::TableFormat::BiomHdf5) {
        writeBiomHdf5(*output.path, rarefied.Table);
        return notes;
    }
    if (format != tables::TableFormat::BiomJson) {
        writeResult(output.path,
                    tables::DelimitedTableText(rarefied.Table, format == tables::TableFormat::Csv ? ',' : '\t',
                                               output.orientation)
                        .View(),
                    closed);
        return notes;
    }
    std::ostringstream text;
    tables::WriteBiomJson(text, rarefied.Table, "rarefied", "moskelt-curve");
    writeResult(output.path, text.view(), closed);
    return notes;
}

} // namespace moskelt::cli
