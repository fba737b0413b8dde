// The BIOM 1.0 (JSON) reader: dense and sparse matrices, keys in any order,
// what it passes over, and where in the file each refusal points.
#include "tables/biom_json_reader.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <streambuf>

namespace moskelt::tables {
namespace {

using test::Refusal;
using test::Summary;

// A small document, one part per line, so that places in messages are easy
// to count: "data" opens at line 7, column 10. An empty part is left out.
struct Document {
    // Each part is raw JSON text inserted after its key unchanged, so a test can put wrong types,
    // extra keys or broken syntax into any one part.
    std::string MatrixType = "\"dense\"";
    std::string ElementType = "\"int\"";
    std::string Shape = "[3, 2]";
    std::string Rows = R"([{"id": "t1"}, {"id": "t2"}, {"id": "t3"}])";
    std::string Columns = R"([{"id": "A"}, {"id": "B"}])";
    std::string Data = "[[1, 0],\n          [0, 2],\n          [5, 0]]";
    bool DataFirst = false;

    std::string Text() const
    {
        std::string text = "{\"id\": null";
        const auto part = [&text](const char* key, const std::string& value) {
            if (!value.empty())
                text += ",\n \"" + std::string(key) + "\": " + value;
        };
        if (DataFirst)
            part("data", Data);
        part("matrix_type", MatrixType);
        part("matrix_element_type", ElementType);
        part("shape", Shape);
        part("rows", Rows);
        part("columns", Columns);
        if (!DataFirst)
            part("data", Data);
        return text + "}";
    }
};

// Every message from Read starts with "t.biom", the name passed to the reader.
CommunityTable Read(const Document& document)
{
    std::istringstream in(document.Text());
    return ReadBiomJson(in, "t.biom");
}

// Sparse data are [row, column, count] triples; the element type becomes "float" while shape, rows
// and columns stay those of the dense default, so the triples must describe the same table.
Document Sparse(const std::string& data)
{
    Document document;
    document.MatrixType = "\"sparse\"";
    document.ElementType = "\"float\"";
    document.Data = data;
    return document;
}

// Every case describes the dense default table, types t1 to t3 over samples A and B, in another
// form, so all must give one summary and three types.
TEST(BiomJsonRead, DenseAndSparseGiveTheSameTable)
{
    Document dataFirst;
    dataFirst.DataFirst = true;
    Document withMetadata;
    // Metadata may hold its own "id" keys, nulls and nesting, and a column may give "metadata"
    // before "id"; only the column's own "id" names the sample.
    withMetadata.Columns = R"([{"id": "A", "metadata": {"x": [1, {"id": "no"}]}}, {"metadata": null, "id": "B"}])";
    withMetadata.Rows = R"([{"id": "t1", "metadata": {"taxonomy": ["k__B"]}}, {"id": "t2"}, {"id": "t3"}])";
    Document sparseDataFirst = Sparse("[[2, 0, 5.0], [1, 1, 2.0], [0, 0, 1.0]]");
    sparseDataFirst.DataFirst = true;
    const struct {
        const char* Behaviour;
        Document Input;
    } cases[] = {
        {"dense", Document{}},
        {"dense, data before the rest", dataFirst},
        {"dense, metadata passed over", withMetadata},
        {"sparse", Sparse("[[0, 0, 1.0], [2, 0, 5.0], [1, 1, 2.0]]")},
        {"sparse, entries out of order", Sparse("[[2, 0, 5], [1, 1, 2], [0, 0, 1]]")},
        {"sparse, zero entries left out", Sparse("[[0, 0, 1], [1, 0, 0], [2, 0, 5], [1, 1, 2]]")},
        {"sparse, data before the rest", sparseDataFirst},
    };
    for (const auto& c : cases) {
        const CommunityTable table = Read(c.Input);
        EXPECT_EQ(Summary(table), "A: 1 5 | B: 2") << c.Behaviour;
        EXPECT_EQ(table.TypeCount, 3u) << c.Behaviour;
    }
}

TEST(BiomJsonRead, NamesMayUseEscapes)
{
    Document document;
    document.Columns = R"([{"id": "\u00e4"}, {"id": "B \"2\""}])";
    EXPECT_EQ(Summary(Read(document)), "\xC3\xA4: 1 5 | B \"2\": 2");
}

// Standard input through a pipe cannot seek: the data must then come last.
class OneWayBuffer : public std::streambuf {
public:
    // Only the get area is set; std::streambuf's default seekoff and seekpos report failure, so a
    // stream over this buffer reads once and never seeks back.
    explicit OneWayBuffer(std::string text) : Text(std::move(text))
    {
        setg(Text.data(), Text.data(), Text.data() + Text.size());
    }

private:
    std::string Text;
};

// With data last the reader needs a single pass; with data first it would have to come back to the
// data after the shape and columns, and without seeking it refuses instead, naming the input "-".
TEST(BiomJsonRead, AStreamThatCannotSeekIsReadOnceWhenTheDataComesLast)
{
    OneWayBuffer dataLast(Document{}.Text());
    std::istream lastIn(&dataLast);
    EXPECT_EQ(Summary(ReadBiomJson(lastIn, "-")), "A: 1 5 | B: 2");

    Document dataFirst;
    dataFirst.DataFirst = true;
    OneWayBuffer first(dataFirst.Text());
    std::istream firstIn(&first);
    EXPECT_EQ(Refusal([&] { ReadBiomJson(firstIn, "-"); }),
              "-: \"data\" comes before the table's \"shape\", \"matrix_type\" and \"columns\", and the input cannot "
              "be read twice");
}

// PrintTo makes GoogleTest print only the case name for a parameter, not the whole Document.
struct RefusalCase {
    const char* Name;
    Document Input;
    std::string Message;

    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }
};

class BiomJsonRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(BiomJsonRefusal, NamesTheFileLineAndColumn)
{
    EXPECT_EQ(Refusal([] { Read(GetParam().Input); }), GetParam().Message);
}

// Replaces one part of the default Document through a pointer to member; an empty value drops that
// key.
Document With(std::string Document::*part, std::string value)
{
    Document document;
    document.*part = std::move(value);
    return document;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, BiomJsonRefusal,
    testing::Values(
        RefusalCase{"NegativeCount", With(&Document::Data, "[[1, 0],\n          [0, 2],\n          [5, -1]]"),
                    "t.biom: line 9, column 16: '-1' is negative; counts start at 0"},
        RefusalCase{"FractionalCount", With(&Document::Data, "[[1, 0], [0, 2.5], [5, 0]]"),
                    "t.biom: line 7, column 25: '2.5' is not a whole number"},
        RefusalCase{"TextForACount", With(&Document::Data, R"([[1, 0], ["2", 2], [5, 0]])"),
                    "t.biom: line 7, column 22: the text '2' where a number belongs"},
        RefusalCase{"ArrayForACount", With(&Document::Data, "[[1, [0]], [0, 2], [5, 0]]"),
                    "t.biom: line 7, column 15: an array where a number belongs"},
        RefusalCase{"ObjectForARow", With(&Document::Data, "[{}, [0, 2], [5, 0]]"),
                    "t.biom: line 7, column 11: \"data\" holds an object where an array of numbers belongs"},
        RefusalCase{"RowTooShort", With(&Document::Data, "[[1], [0, 2], [5, 0]]"),
                    "t.biom: line 7, column 13: row 1 of \"data\" is 1 long, \"shape\" gives 2 columns"},
        RefusalCase{"RowTooLong", With(&Document::Data, "[[1, 0, 3], [0, 2], [5, 0]]"),
                    "t.biom: line 7, column 18: row 1 of \"data\" is longer than the 2 columns"},
        RefusalCase{"FewerRowsThanTheShape", With(&Document::Data, "[[1, 0], [0, 2]]"),
                    "t.biom: line 7, column 25: \"data\" has 2 rows, \"shape\" says 3"},
        RefusalCase{"RowsListDisagrees", With(&Document::Rows, R"([{"id": "t1"}, {"id": "t2"}])"),
                    "t.biom: line 9, column 18: \"shape\" says 3 rows, \"rows\" lists 2"},
        RefusalCase{"ColumnsListDisagrees", With(&Document::Shape, "[3, 3]"),
                    "t.biom: line 7, column 10: \"shape\" says 3 columns, \"columns\" lists 2"},
        RefusalCase{"ShapeOfOneNumber", With(&Document::Shape, "[3]"),
                    "t.biom: line 4, column 13: \"shape\" must hold two numbers, types and samples"},
        RefusalCase{"NoShape", With(&Document::Shape, ""), "t.biom: line 8, column 18: the table has no \"shape\""},
        RefusalCase{"NoData", With(&Document::Data, ""), "t.biom: line 6, column 39: the table has no \"data\""},
        RefusalCase{"UnknownMatrixType", With(&Document::MatrixType, "\"csr\""),
                    "t.biom: line 2, column 21: \"matrix_type\" is 'csr', not \"sparse\" or \"dense\""},
        RefusalCase{
            "TextMatrix", With(&Document::ElementType, "\"unicode\""),
            "t.biom: line 3, column 33: the table holds text, not counts (\"matrix_element_type\" is \"unicode\")"},
        RefusalCase{"SampleNamedTwice", With(&Document::Columns, R"([{"id": "A"}, {"id": "A"}])"),
                    "t.biom: line 6, column 36: sample name 'A' is given twice (first in column 1)"},
        RefusalCase{"ColumnWithoutId", With(&Document::Columns, R"([{"id": "A"}, {"name": "B"}])"),
                    "t.biom: line 6, column 39: column 2 has no \"id\""},
        RefusalCase{"NoSamples",
                    Document{"\"dense\"", "\"int\"", "[3, 0]", R"([{"id": "t1"}, {"id": "t2"}, {"id": "t3"}])", "[]",
                             "[[], [], []]", false},
                    "t.biom: line 7, column 22: the table is empty: it has no samples"},
        RefusalCase{"SparseEntryOfTwo", Sparse("[[0, 0, 1], [1, 1]]"),
                    "t.biom: line 7, column 27: a sparse entry holds 2 numbers, not 3 (row, column, count)"},
        RefusalCase{
            "SparseRowPastTheShape", Sparse("[[3, 0, 1]]"),
            "t.biom: line 7, column 12: row index 3 is past the 3 rows that \"shape\" gives (indexes count from 0)"},
        RefusalCase{"SparseColumnPastTheColumns", Sparse("[[0, 2, 1]]"),
                    "t.biom: line 7, column 15: column index 2 is past the 2 columns (indexes count from 0)"},
        RefusalCase{"SparseCellTwice", Sparse("[[0, 0, 1], [1, 1, 1], [0, 0, 2]]"),
                    "t.biom: \"data\": row 1, column 1 (sample 'A') is given twice"},
        RefusalCase{"DataTwice", With(&Document::Shape, "[3, 2], \"data\": [[0, 0], [0, 0], [0, 0]]"),
                    "t.biom: line 7, column 7: the key \"data\" is given twice (first in line 4)"},
        RefusalCase{"ColumnsTwice",
                    With(&Document::Rows, R"([{"id": "t1"}, {"id": "t2"}, {"id": "t3"}], "columns": [])"),
                    "t.biom: line 6, column 10: the key \"columns\" is given twice (first in line 5)"},
        RefusalCase{"IdTwiceInAColumn", With(&Document::Columns, R"([{"id": "A", "id": "X"}, {"id": "B"}])"),
                    "t.biom: line 6, column 29: the key \"id\" is given twice (first in line 6)"},
        RefusalCase{"NotJson", With(&Document::Data, "[[1, 0], [0 2]]"),
                    "t.biom: line 7, column 22: not valid JSON: syntax error while parsing array - unexpected number "
                    "literal; expected ']'"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A document that is not a JSON object is refused with its kind and value; the place given is the
// opening bracket of an array and the last character of a number, a string or null.
TEST(BiomJsonRefusal, OnlyAnObjectCanBeATable)
{
    const struct {
        std::string Text;
        std::string Message;
    } cases[] = {
        {"[1, 2]", "t.biom: line 1, column 1: not a BIOM table: the JSON is an array, not an object"},
        {"\n 2", "t.biom: line 2, column 2: not a BIOM table: the JSON is the number 2, not an object"},
        {"\"x\"", "t.biom: line 1, column 3: not a BIOM table: the JSON is the text 'x', not an object"},
        {"null", "t.biom: line 1, column 4: not a BIOM table: the JSON is null, not an object"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.Text);
        EXPECT_EQ(Refusal([&] { ReadBiomJson(in, "t.biom"); }), c.Message);
    }
}

// Nesting costs a few bits per level, not a frame, and a number of millions
// of digits is cut short in its message as a long line is.
TEST(BiomJsonRefusal, DeepNestingAndLongNumbersStaySmall)
{
    // Two million opening and two million closing brackets nest inside column A's metadata, which
    // the reader must pass over and still read the table.
    constexpr std::size_t Levels = 2'000'000;
    Document deep;
    deep.Columns =
        R"([{"id": "A", "metadata": )" + std::string(Levels, '[') + std::string(Levels, ']') + R"(}, {"id": "B"}])";
    EXPECT_EQ(Summary(Read(deep)), "A: 1 5 | B: 2");

    const std::string digits(1'000'000, '7');
    std::istringstream number(digits);
    EXPECT_EQ(Refusal([&] { ReadBiomJson(number, "t.biom"); }),
              "t.biom: line 1, column 1000000: the number " + digits.substr(0, 60) + "... is too large to read");
    EXPECT_EQ(Refusal([&] { Read(With(&Document::Data, "[[1, 0], [0, " + digits + "], [5, 0]]")); }),
              "t.biom: line 7, column 1000023: the number " + digits.substr(0, 60) + "... is too large to read");
}

} // namespace
} // namespace moskelt::tables
