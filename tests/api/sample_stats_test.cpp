// The samples' summary and the diversity profile through the analysis
// interface, and the z its bands take from the confidence level.
#include "api/analyse.h"

#include "analysis/diversity_profile.h"
#include "analysis/estimators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace moskelt::api {
namespace {

// The band's z is the normal quantile rounded to two decimals, as the
// field's tables print it, so that 0.95 keeps the 1.96 of every default output.
TEST(SampleStats, BandZIsTheNormalQuantileOfTheConfidenceToTwoDecimals)
{
    struct Case {
        double Confidence;
        double Z; // round(qnorm((1 + confidence) / 2), 2) in R
    };
    for (const Case c : {Case{0.95, 1.96}, Case{0.5, 0.67}, Case{0.99, 2.58}, Case{0.9, 1.64}}) {
        Request request;
        request.Confidence = c.Confidence;
        EXPECT_DOUBLE_EQ(BandZ(request), c.Z) << c.Confidence;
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

// Three singletons drawn from five leave ACE no rare coverage to divide by:
// its mean and its SD are both undefined, whether one draw is made or many.
TEST(SampleStats, AnEstimatorUndefinedInADrawHasNeitherMeanNorSd)
{
    const std::vector<std::uint64_t> singletons{1, 1, 1, 1, 1};
    Request request;
    request.What = Computation::SubsampleEstimators;
    request.Depth = 3;
    for (const std::uint32_t draws : {1u, 4u}) {
        request.Repetitions = draws;
        const Rows rows = AnalyseCounts(request, singletons).Results[0].Values;
        bool aceSeen = false;
        for (const SubsampleEstimateRow& row : rows.SubsampleEstimators) {
            EXPECT_EQ(std::isnan(row.Mean), std::isnan(row.Sd)) << analysis::EstimatorName(row.Name) << " " << draws;
            if (row.Name == analysis::Estimator::Ace) {
                aceSeen = true;
                EXPECT_TRUE(std::isnan(row.Mean)) << draws;
            }
            if (row.Name == analysis::Estimator::Observed) {
                EXPECT_EQ(row.Sd, 0.0) << "every draw finds the three it drew; " << draws;
            }
        }
        EXPECT_TRUE(aceSeen) << draws;
    }
}

} // namespace
} // namespace moskelt::api
