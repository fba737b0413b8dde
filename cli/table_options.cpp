// Declaring and reading the community-table options.
#include "cli/table_options.h"

#include "tables/table_formats.h"
#include "tables/table_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace moskelt::cli {

namespace {

// Joined during static initialization from tables::TableEndings(), so the endings named in the
// help come from that function and not from a fixed text.
const std::string TableHelp =
    "Read LIST as a community table (delimited text, mothur .shared, BIOM 1.0 or 2.1; the kind is found from the "
    "content) and write one curve or estimator table per sample, with a first column 'sample'. A LIST ending in "
    + tables::TableEndings() + " is read as a table without it.";

// Only --sample carries a fifth field set to true, which matches its help ("may be given more than
// once") and the values("sample") read below; every option here except --table is refused by
// readTableOptions when LIST is not a table.
const OptionSpec Options[] = {
    {"", "table", "", TableHelp},
    {"", "sample", "NAME", "Run only the sample NAME; may be given more than once.", true},
    {"", "samples", "FROM-TO",
     "Run only the samples at positions FROM to TO (counting from 1; 'FROM-' runs to the last)."},
    {"", "samples-in", "columns|rows",
     "Where a delimited table has its samples: 'columns' (the default, as QIIME 2 exports) or 'rows' (as vegan "
     "wants them)."},
    {"", "delimiter", "DELIMITER",
     "The delimiter of a delimited table: comma, semicolon or tab (default: found from the header line)."},
    {"", "label", "LABEL",
     "Read the rows of LABEL from a mothur .shared, .rabund or .sabund file, which holds one block of rows per "
     "clustering cut-off (such as 'unique' or '0.03'; default: the first label)."},
    {"", "threads", "N", "Run the samples on N threads (default: all cores)."},
    {"", "notes", "FILE",
     "Write every note to FILE, one per line; standard error gets one line per kind of note, with how many samples "
     "it concerns and the first names."},
};

// 1 to 1024 in plain digits, as the threads are given.
std::optional<unsigned> threadCount(const std::string& text)
{
    // Trimming both ends and dropping one leading plus lets " +8 " give 8; std::from_chars on its
    // own accepts neither the spaces nor the sign.
    std::string_view digits(text);
    // Qt's number reading, which this was, allows spaces around and a plus sign.
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front())))
        digits.remove_prefix(1);
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back())))
        digits.remove_suffix(1);
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    unsigned value = 0;
    // The number must fill the whole trimmed text. "8x" stops early, and a second plus or a minus
    // sign is rejected by from_chars. A value past unsigned sets an error, "" is empty, and 0 and
    // 1025 are outside the range; each of these gives nullopt.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value < 1 || value > 1024)
        return std::nullopt;
    return value;
}

} // namespace

std::string goesWithATable()
{
    return "(--table, or a LIST ending in " + tables::TableEndings() + ")";
}

bool readsATable(const ParsedArguments& given, std::string_view listPath)
{
    // A typed list saved as .csv is the list it is, not a table whose header is its first type.
    const std::string path(listPath);
    // Tried in order and stopping at the first true: --table, then a table ending on a file that
    // does not start as a typed list, then the content. A name that fails the second test still
    // reaches ContentShowsATable.
    return given.isSet("table") || (tables::NamesATable(path) && !tables::StartsAsTypedList(path))
           || tables::ContentShowsATable(path);
}

std::span<const OptionSpec> tableOptionSpecs()
{
    return Options;
}

std::variant<TableOptions, std::string> readTableOptions(const ParsedArguments& given, std::string_view listPath)
{
    TableOptions options;
    options.enabled = readsATable(given, listPath);
    // For a list that is not a table, a table option is a usage error, not a silent no-op. The
    // error names the first option set, in this list's order. With none set, the defaults come
    // back with enabled false.
    if (!options.enabled) {
        for (const char* option : {"sample", "samples", "samples-in", "delimiter", "label", "threads", "notes"})
            if (given.isSet(option))
                return "--" + std::string(option) + " goes with a table " + goesWithATable();
        return options;
    }
    // chooseSamples in table_run.cpp would follow the names and ignore a range, so giving both is
    // refused here.
    if (given.isSet("sample") && given.isSet("samples"))
        return std::string("--sample and --samples exclude each other");
    options.sampleNames = given.values("sample");
    if (given.isSet("samples")) {
        // An unreadable range leaves positions empty, which becomes the usage message.
        options.positions = tables::ParsePositionRange(given.value("samples"));
        if (!options.positions)
            return "--samples takes FROM-TO, FROM- or N (positions from 1), not '" + given.value("samples") + "'";
    }
    if (given.isSet("samples-in")) {
        const std::string place = given.value("samples-in");
        // Marked as chosen for either accepted word, so an explicit "columns" counts as a choice
        // even though it leaves Orientation unchanged. An invalid word returns an error before the
        // options are used.
        options.read.OrientationChosen = true;
        if (place == "rows")
            options.read.Orientation = tables::SamplesIn::Rows;
        else if (place != "columns")
            return "--samples-in takes columns or rows, not '" + place + "'";
    }
    if (given.isSet("delimiter")) {
        const std::string delimiter = given.value("delimiter");
        if (delimiter == "comma")
            options.read.Delimiter = ',';
        else if (delimiter == "semicolon")
            options.read.Delimiter = ';';
        else if (delimiter == "tab")
            options.read.Delimiter = '\t';
        else
            return "--delimiter takes comma, semicolon or tab, not '" + delimiter + "'";
    }
    if (given.isSet("label")) {
        options.read.Label = given.value("label");
        // An empty label would be refused here rather than passed on as a label to look for.
        if (options.read.Label.empty())
            return std::string("--label takes the label of a block of rows, such as 0.03, not an empty text");
    }
    if (given.isSet("notes")) {
        options.notesPath = given.value("notes");
        if (options.notesPath->empty())
            return std::string("the file name given to --notes is empty");
    }
    if (given.isSet("threads")) {
        // threadCount refuses anything outside 1 to 1024, so 0, which TableOptions uses for "all
        // cores", cannot be given explicitly.
        const std::optional<unsigned> threads = threadCount(given.value("threads"));
        if (!threads)
            return "--threads takes 1 to 1024, not '" + given.value("threads") + "'";
        options.threads = *threads;
    }
    return options;
}

} // namespace moskelt::cli
