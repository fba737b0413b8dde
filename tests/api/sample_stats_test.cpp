// The samples' summary and the diversity profile through the analysis
// interface, and the z its bands take from the confidence level.
#include "api/analyse.h"

#include "analysis/diversity_profile.h"

#include <gtest/gtest.h>

#include <vector>

namespace moskelt::api {
namespace {

TEST(SampleStats, BandZIsTheNormalQuantileOfTheConfidence)
{
    struct Case {
        double Confidence;
        double Z; // qnorm((1 + confidence) / 2) in R
    };
    for (const Case c : {Case{0.95, 1.959963984540054}, Case{0.5, 0.6744897501960817}, Case{0.99, 2.5758293035489}}) {
        Request request;
        request.Confidence = c.Confidence;
        EXPECT_NEAR(BandZ(request), c.Z, 1e-13) << c.Confidence;
    }
}

TEST(SampleStats, SummarisesAndProfilesASample)
{
    const std::vector<std::uint64_t> counts{5, 3, 1, 1, 2};
    Request request;
    request.What = Computation::Summary;
    const Rows summary = AnalyseCounts(request, counts).Results[0].Values;
    ASSERT_EQ(summary.Summary.size(), 1u);
    EXPECT_EQ(summary.Summary[0].Isolates, 12u);
    EXPECT_EQ(summary.Summary[0].SeenTimes[0], 2u);

    request.What = Computation::Profile;
    request.ProfileOrders = {0.5, 1.0};
    request.Bootstrap = 40;
    request.Confidence = 0.5;
    const Rows profile = AnalyseCounts(request, counts).Results[0].Values;
    ASSERT_EQ(profile.Profile.size(), 4u);
    const analysis::DiversityProfile exact(analysis::Summarize(counts));
    EXPECT_EQ(profile.Profile[1].Diversity, exact.Observed(1.0));
    EXPECT_EQ(profile.Profile[3].Diversity, exact.Asymptotic(1.0));
    for (const analysis::ProfileRow& row : profile.Profile) {
        ASSERT_TRUE(row.Se) << row.Order;
        EXPECT_NEAR(*row.Upper - *row.Diversity, BandZ(request) * *row.Se, 1e-12) << row.Order;
    }
}

} // namespace
} // namespace moskelt::api
