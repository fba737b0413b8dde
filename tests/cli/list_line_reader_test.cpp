// The list read as a stream: where lines end and how long ones are cut, the
// same however the input arrives, and reading that stops with the list.
#include "cli/curve_run_host.h"
#include "cli/list_line_reader.h"
#include "engine/parse_int_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace moskelt::cli {
namespace {

// Serves text in pieces of at most chunk bytes, as a pipe may.
ReadFunction piecesOf(const std::string& text, std::size_t chunk)
{
    return [text, chunk, at = std::size_t{0}](char* buffer, std::size_t size) mutable {
        const std::size_t count = std::min({chunk, size, text.size() - at});
        std::memcpy(buffer, text.data() + at, count);
        at += count;
        return count;
    };
}

std::vector<std::string> allLines(ListLineReader& reader)
{
    std::vector<std::string> lines;
    while (const std::optional<std::string_view> line = reader.nextLine())
        lines.emplace_back(*line);
    return lines;
}

TEST(ListLineReader, SplitsLinesTheSameWhateverPiecesTheInputComesIn)
{
    const std::string kept(MaxLineBytes, 'x');
    struct Case {
        const char* behaviour;
        std::string input;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no input, no line", "", {}},
        {"a last line needs no end", "1,3\n2,2", {"1,3", "2,2"}},
        {"a line end makes no empty line after it", "1,3\n", {"1,3"}},
        {"CR LF ends a line too", "1,3\r\n 2,2\r\n\r\n", {"1,3", " 2,2", ""}},
        {"an empty line alone", "\n", {""}},
        {"a CR alone ends no line", "1,2\r3,4\r", {"1,2\r3,4\r"}},
        {"a byte-order mark is skipped at the start only",
         "\xEF\xBB\xBF"
         "1,3\n\xEF\xBB\xBF",
         {"1,3", "\xEF\xBB\xBF"}},
        {"a byte-order mark alone", "\xEF\xBB\xBF", {}},
        {"a NUL is a character like others",
         std::string("1,\0"
                     "2\n",
                     5),
         {std::string("1,\0"
                      "2",
                      4)}},
        {"the longest line kept whole, its CR LF taken off",
         std::string(MaxLineBytes - 1, 'x') + "\r\n",
         {std::string(MaxLineBytes - 1, 'x')}},
        {"a longer line is cut, its rest skipped", kept + "yyyy\r\n2,2\n", {kept, "2,2"}},
        {"cut where its CR would be", kept + "\r\n2,2", {kept, "2,2"}},
        {"a long last line without an end", kept + std::string(70000, 'y'), {kept}},
        {"a long line ending the input", kept + std::string(70000, 'y') + "\n", {kept}},
    };
    for (const Case& row : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}, std::size_t{1} << 20}) {
            ListLineReader reader(piecesOf(row.input, chunk), chunk < 64 ? 16 : 64 * 1024);
            EXPECT_EQ(allLines(reader), row.lines) << row.behaviour << ", pieces of " << chunk;
            EXPECT_FALSE(reader.nextLine()) << row.behaviour << ": nothing after the end";
        }
    }
}

// Endless input, counted as it is read.
struct EndlessInput {
    std::string start;
    char filler;
    std::size_t served = 0;

    std::size_t read(char* buffer, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            buffer[i] = served + i < start.size() ? start[served + i] : filler;
        served += size;
        return size;
    }
};

TEST(CurveRunHost, ReadsTheListOnlyAsFarAsTheCalculationAsks)
{
    struct Case {
        const char* behaviour;
        std::string start;
        char filler;
        bool refused;
        std::vector<engine::ResultLine> results;
    };
    const Case cases[] = {
        {"endless empty lines after the list", "1,1\n2,1\n", '\n', false, {{1, 1}, {2, 2}}},
        {"endless NUL bytes, as from /dev/zero", "", '\0', false, {}},
        {"an endless line without an end", "", 'x', true, {}},
        {"endless input after a refused line", "1,1\nx,2\n", '7', true, {}},
    };
    for (const Case& row : cases) {
        EndlessInput input{row.start, row.filler};
        ListLineReader list([&input](char* buffer, std::size_t size) { return input.read(buffer, size); }, 4096);
        CurveRunHost host(list, {});
        engine::SeededGenerator generator;
        engine::CurveTables tables;
        bool refused = false;
        try {
            engine::CalcCurve(host, "1", "0", generator, tables);
        } catch (const engine::ConversionError&) {
            refused = true;
        }
        EXPECT_EQ(refused, row.refused) << row.behaviour;
        EXPECT_EQ(host.results(), row.results) << row.behaviour;
        // A line is kept with MaxLineBytes at the most; nothing beyond the
        // line that ends the list (or the refused one) is needed.
        EXPECT_LE(input.served, MaxLineBytes + 3 * 4096) << row.behaviour;
    }
}

TEST(ListLineReader, ReadsTheListLinesUpToTheLineThatEndsIt)
{
    struct Case {
        const char* behaviour;
        std::string start;
        char filler;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"an empty line, endless ones after it", "1,2\r\n 3,4\n\n", 'x', {"1,2", " 3,4"}},
        {"a line of one space", "1,2\n \n", '\n', {"1,2"}},
        {"a line starting with a tab, an endless one", "1,2\n\t", '7', {"1,2"}},
        {"endless NUL bytes", "", '\0', {}},
    };
    for (const Case& row : cases) {
        EndlessInput input{row.start, row.filler};
        ListLineReader reader([&input](char* buffer, std::size_t size) { return input.read(buffer, size); }, 4096);
        EXPECT_EQ(readListLines(reader), row.lines) << row.behaviour;
        EXPECT_LE(input.served, MaxLineBytes + 3 * 4096) << row.behaviour;
    }
}

} // namespace
} // namespace moskelt::cli
