// The manual page made from the README: each kind of block as man(7) macros,
// where the section starts and ends, and text that must not become a request.
#include "packaging/man_page.h"

#include <gtest/gtest.h>

#include <string>

namespace moskelt {
namespace {

const std::string Title = ".TH TOOL 1 \"\" \"Moskelt 2.3.4\" \"User Commands\"\n";

std::string PageOf(const std::string& section)
{
    const std::string readme =
        "# Tool\n\nIntro text.\n\n### tool(1): the tool\n\n" + section + "\n## Developers\n\nMap.\n";
    return ManPageFromReadme(readme, "tool", 1, "2.3.4").value_or("<no section>");
}

TEST(ManPage, WritesEachKindOfBlockAsMacros)
{
    struct Case {
        const char* behaviour;
        std::string markdown;
        std::string roff; // after the title line
    };
    const Case cases[] = {
        {"the name line, plain, with the separator the indexers read", "#### NAME\n`tool` - does a thing\n",
         ".SH NAME\ntool \\- does a thing\n"},
        {"a block indented by four spaces, hyphens as minus signs",
         "#### SYNOPSIS\n    tool [-r N] [LIST]\n    tool --help\n",
         ".SH SYNOPSIS\n.PP\n.RS 4\n.nf\ntool [\\-r N] [LIST]\ntool \\-\\-help\n.fi\n.RE\n"},
        {"paragraphs, code in bold", "#### DESCRIPTION\nReads `type,isolates`\nlines.\n\nSecond one.\n",
         ".SH DESCRIPTION\n.PP\nReads \\fBtype,isolates\\fR\nlines.\n.PP\nSecond one.\n"},
        {"a definition with its continued text", "`-r`, `--repetitions` N\n: How many times,\n  at most 65535.\n",
         ".TP\n\\fB\\-r\\fR, \\fB\\-\\-repetitions\\fR N\nHow many times,\nat most 65535.\n"},
        {"a list, items continued", "- 0: written.\n- 1: an error;\n  the message follows.\n",
         ".IP \\(bu 2\n0: written.\n.IP \\(bu 2\n1: an error;\nthe message follows.\n"},
        {"backslashes printed, never escapes", "Shown as `\\r` or \\0.\n", ".PP\nShown as \\fB\\er\\fR or \\e0.\n"},
        {"a line starting with a dot or quote is no request", "Lists\n.TH end here\n'x' too.\n",
         ".PP\nLists\n\\&.TH end here\n\\&'x' too.\n"},
        {"a dot at the start of a code line, deeper indents kept", "    .hidden -o\n        | more\n",
         ".PP\n.RS 4\n.nf\n\\&.hidden \\-o\n    | more\n.fi\n.RE\n"},
    };
    for (const Case& row : cases)
        EXPECT_EQ(PageOf(row.markdown), Title + row.roff) << row.behaviour;
}

TEST(ManPage, TakesOnlyItsOwnSection)
{
    const std::string readme = "### other(1): not this\n\nOther text.\n\n### tool(1): the tool\n\n"
                               "#### NAME\n`tool` - does a thing\n\n### Next section\n\nNot in the page.\n";
    EXPECT_EQ(ManPageFromReadme(readme, "tool", 1, "2.3.4"), Title + ".SH NAME\ntool \\- does a thing\n");
    EXPECT_EQ(ManPageFromReadme(readme, "tool", 8, "2.3.4"), std::nullopt);
    EXPECT_EQ(ManPageFromReadme("# Tool\n\nNo manual here.\n", "tool", 1, "2.3.4"), std::nullopt);
}

} // namespace
} // namespace moskelt
