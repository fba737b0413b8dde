// The per-sample seed: pinned to the documented rule, so that a result can be
// repeated with any later version, and told apart by seed and by name.
#include "api/sample_seed.h"

#include <gtest/gtest.h>

#include <string>

namespace moskelt::api {
namespace {

// Worked out from the rule written beside SampleSeed, with an implementation
// of FNV-1a of its own (Python's integers), not with this code.
TEST(SampleSeed, FollowsTheDocumentedRule)
{
    struct Case {
        std::uint32_t Seed;
        std::string Name;
        std::uint32_t Expected;
    };
    const Case cases[] = {
        {0, "", 3505087882u},
        {0, "A", 3247928325u},
        {1, "A", 2144419441u},
        {42, "soil-17", 3598214731u},
        {4294967295u, "Probe \xC3\xA4", 1258176147u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SampleSeed(c.Seed, c.Name), c.Expected) << c.Seed << " " << c.Name;
}

TEST(SampleSeed, NeighbouringNamesAndSeedsGiveDifferentSeeds)
{
    EXPECT_NE(SampleSeed(7, "S1"), SampleSeed(7, "S2"));
    EXPECT_NE(SampleSeed(7, "S1"), SampleSeed(8, "S1"));
    // The seed's bytes come first, so a name cannot stand in for a seed.
    EXPECT_NE(SampleSeed(0, "\x01"), SampleSeed(1, ""));
}

} // namespace
} // namespace moskelt::api
