// The full stop an error box adds to a message.
#include "engine/error_message.h"

#include <gtest/gtest.h>

namespace {

TEST(WithFullStop, AddsAFullStopOnlyAfterACharacterAboveIt)
{
    struct Case {
        const char* behaviour;
        const char* message;
        const char* shown;
    };
    // By character code, a slash (47) and everything above it gets a stop, as do digits, letters
    // and a non-ASCII last byte; a hyphen (45), a closing parenthesis, an exclamation mark and a
    // space get none, and an existing full stop (46) is not doubled.
    const Case cases[] = {
        {"a letter gets one", "Stream-Write-Fehler", "Stream-Write-Fehler."},
        {"a digit gets one", "Line 2: more than 65535", "Line 2: more than 65535."},
        {"a slash (47) gets one", "a/", "a/."},
        {"a non-ASCII last character gets one", "Gr\xc3\xbc\xc3\x9f", "Gr\xc3\xbc\xc3\x9f."},
        {"an existing full stop stays single", "Done.", "Done."},
        {"a hyphen (45) is left alone", "x-", "x-"},
        {"a closing parenthesis is left alone", "(x)", "(x)"},
        {"an exclamation mark is left alone", "Stop!", "Stop!"},
        {"a trailing space is left alone", "x ", "x "},
        {"the empty message stays empty", "", ""},
    };
    // The behaviour text names the failing row.
    for (const Case& row : cases)
        EXPECT_EQ(moskelt::engine::WithFullStop(row.message), row.shown) << row.behaviour;
}

} // namespace
