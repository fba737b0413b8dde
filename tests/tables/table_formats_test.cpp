// The endings that name table formats, and the messages that list them.
#include "tables/table_formats.h"

#include <gtest/gtest.h>

#include <sstream>

namespace moskelt::tables {
namespace {

TEST(TableFormats, NamesATableByItsEnding)
{
    const struct {
        const char* Path;
        bool Expected;
    } cases[] = {
        {"study.csv", true}, {"STUDY.TSV", true},     {"a/b.shared", true}, {"t.Biom", true},
        {"t.csv.gz", true},  {"t.biom.GZ", true},     {"t.gz", false},      {"t.txt", false},
        {"csv", false},      {"t.csv.gz.txt", false}, {"t.rabund", false},  {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesATable(c.Path), c.Expected) << c.Path;
}

// Every ending a message lists is one the name test takes, so the two cannot drift.
TEST(TableFormats, MessagesListTheEndingsTheNamesTake)
{
    EXPECT_EQ(TableEndings(), ".csv, .tsv, .shared or .biom");
    std::istringstream read(TableEndings());
    for (std::string word; read >> word;)
        if (word != "or") {
            EXPECT_TRUE(NamesATable("t" + word.substr(0, word.find(',')))) << word;
        }

    EXPECT_EQ(WritableEndings(), ".csv, .tsv, .txt, .json (BIOM 1.0), .biom, .h5 or .hdf5 (BIOM 2.1)");
    std::istringstream write(WritableEndings());
    for (std::string word; write >> word;)
        if (word.starts_with('.')) {
            EXPECT_TRUE(TableFormatOfName("t" + word.substr(0, word.find(',')))) << word;
        }
}

} // namespace
} // namespace moskelt::tables
