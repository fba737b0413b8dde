// Control characters in messages are written as escapes; all else stays.
#include "cli/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace moskelt::cli {
namespace {

TEST(VisibleText, WritesControlCharactersAsEscapes)
{
    struct Case {
        const char* behaviour;
        std::string text;
        std::string visible;
    };
    // The NUL row gives its length, 9, so that the embedded \0 is kept rather than ending the
    // string.
    const Case cases[] = {
        {"plain text, umlauts and backslashes stay", "'x' ist kein g\xc3\xbcltiger \\ Wert",
         "'x' ist kein g\xc3\xbcltiger \\ Wert"},
        {"NUL, tab, LF and CR by name", std::string("a\0b\tc\nd\re", 9), "a\\0b\\tc\\nd\\re"},
        {"other C0 characters and DEL in hexadecimal", "\x01\x1b[2J\x7f", "\\x01\\x1B[2J\\x7F"},
        {"C1 characters of UTF-8",
         "a\xc2\x9b"
         "1m\xc2\x80",
         "a\\u009B1m\\u0080"},
        {"a no-break space is no control character",
         "a\xc2\xa0"
         "b",
         "a\xc2\xa0"
         "b"},
        {"a lone lead byte at the end stays", "a\xc2", "a\xc2"},
    };
    // The behaviour text goes into the failure message, so a failing row is named.
    for (const Case& row : cases)
        EXPECT_EQ(withVisibleControls(row.text), row.visible) << row.behaviour;
}

} // namespace
} // namespace moskelt::cli
