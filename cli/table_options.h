// The community-table options of moskelt-curve: whether LIST is a table, which
// of its samples to run and on how many threads.
#pragma once

#include "tables/community_table.h"
#include "tables/sample_selection.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace moskelt::cli {

struct TableOptions {
    bool enabled = false;                           // LIST is a community table
    tables::TableReadOptions read;                  // orientation and delimiter of a delimited table
    std::vector<std::string> sampleNames;           // --sample, in the order given
    std::optional<tables::PositionRange> positions; // --samples
    unsigned threads = 0;                           // 0: all cores
};

// Whether a file name asks for a table by its ending: .csv, .tsv, .shared or
// .biom, in any case.
bool namesATable(const QString& path);

// Adds the options to a parser, and reads them once it has parsed.
class TableCommandLine {
public:
    explicit TableCommandLine(QCommandLineParser& parser);

    // The options for LIST at listPath, or what is wrong with them (a usage error).
    std::variant<TableOptions, QString> read(const QCommandLineParser& parser, const QString& listPath) const;

private:
    QCommandLineOption table_;
    QCommandLineOption sample_;
    QCommandLineOption samples_;
    QCommandLineOption samplesIn_;
    QCommandLineOption delimiter_;
    QCommandLineOption threads_;
};

} // namespace moskelt::cli
