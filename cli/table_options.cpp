// Declaring and reading the community-table options.
#include "cli/table_options.h"

#include "tables/table_reader.h"

#include <QFile>
#include <QStringList>

namespace moskelt::cli {

bool namesATable(const QString& path)
{
    for (const char* ending : {".csv", ".tsv", ".shared", ".biom"})
        if (path.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return true;
    return false;
}

TableCommandLine::TableCommandLine(QCommandLineParser& parser)
    : table_("table",
             "Read LIST as a community table (delimited text, mothur .shared, BIOM 1.0 or 2.1; the kind is found "
             "from the content) and write one curve or estimator table per sample, with a first column 'sample'. "
             "A LIST ending in .csv, .tsv, .shared or .biom is read as a table without it."),
      sample_("sample", "Run only the sample NAME; may be given more than once.", "NAME"),
      samples_("samples", "Run only the samples at positions FROM to TO (counting from 1; 'FROM-' runs to the last).",
               "FROM-TO"),
      samplesIn_("samples-in",
                 "Where a delimited table has its samples: 'columns' (the default, as QIIME 2 exports) or 'rows' "
                 "(as vegan wants them).",
                 "columns|rows"),
      delimiter_("delimiter", "The delimiter of a delimited table: comma, semicolon or tab (default: found from "
                              "the header line).",
                 "DELIMITER"),
      threads_("threads", "Run the samples on N threads (default: all cores).", "N")
{
    parser.addOptions({table_, sample_, samples_, samplesIn_, delimiter_, threads_});
}

std::variant<TableOptions, QString> TableCommandLine::read(const QCommandLineParser& parser,
                                                           const QString& listPath) const
{
    TableOptions options;
    // A typed list saved as .csv is the list it is, not a table whose header is its first type.
    options.enabled = parser.isSet(table_)
                      || (namesATable(listPath) && !tables::StartsAsTypedList(QFile::encodeName(listPath).toStdString()));
    if (!options.enabled) {
        for (const QCommandLineOption* option : {&sample_, &samples_, &samplesIn_, &delimiter_, &threads_})
            if (parser.isSet(*option))
                return QStringLiteral("--%1 goes with a table (--table, or a LIST ending in .csv, .tsv, .shared "
                                      "or .biom)")
                    .arg(option->names().front());
        return options;
    }
    if (parser.isSet(sample_) && parser.isSet(samples_))
        return QStringLiteral("--sample and --samples exclude each other");
    for (const QString& name : parser.values(sample_))
        options.sampleNames.push_back(name.toStdString());
    if (parser.isSet(samples_)) {
        options.positions = tables::ParsePositionRange(parser.value(samples_).toStdString());
        if (!options.positions)
            return QStringLiteral("--samples takes FROM-TO, FROM- or N (positions from 1), not '%1'")
                .arg(parser.value(samples_));
    }
    if (parser.isSet(samplesIn_)) {
        const QString place = parser.value(samplesIn_);
        if (place == QLatin1String("rows"))
            options.read.Orientation = tables::SamplesIn::Rows;
        else if (place != QLatin1String("columns"))
            return QStringLiteral("--samples-in takes columns or rows, not '%1'").arg(place);
    }
    if (parser.isSet(delimiter_)) {
        const QString delimiter = parser.value(delimiter_);
        if (delimiter == QLatin1String("comma"))
            options.read.Delimiter = ',';
        else if (delimiter == QLatin1String("semicolon"))
            options.read.Delimiter = ';';
        else if (delimiter == QLatin1String("tab"))
            options.read.Delimiter = '\t';
        else
            return QStringLiteral("--delimiter takes comma, semicolon or tab, not '%1'").arg(delimiter);
    }
    if (parser.isSet(threads_)) {
        bool number = false;
        const uint threads = parser.value(threads_).toUInt(&number);
        if (!number || threads < 1 || threads > 1024)
            return QStringLiteral("--threads takes 1 to 1024, not '%1'").arg(parser.value(threads_));
        options.threads = threads;
    }
    return options;
}

} // namespace moskelt::cli
