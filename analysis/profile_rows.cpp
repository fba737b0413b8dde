// Assembling the profile's rows and their bootstrap bands.
#include "analysis/profile_rows.h"

#include "analysis/assemblage_sample.h"
#include "analysis/diversity_profile.h"
#include "analysis/incidence_sample.h"
#include "analysis/running_spread.h"
#include "analysis/stop_request.h"

#include <algorithm>

namespace moskelt::analysis {

namespace {

// Both values of a profile at every order: observed ones first, as the rows come.
template <class Profile>
std::vector<std::optional<double>> Values(const Profile& profile, const std::vector<double>& orders)
{
    std::vector<std::optional<double>> values;
    values.reserve(2 * orders.size());
    for (const double q : orders)
        values.emplace_back(profile.Observed(q));
    for (const double q : orders)
        values.push_back(profile.Asymptotic(q));
    return values;
}

// `sample` gives the next bootstrap sample's profile.
template <class Profile, class NextProfile>
std::vector<ProfileRow> Rows(const Profile& profile, const ProfileOptions& options, double z, bool bootstrap,
                             NextProfile sample)
{
    for (const double q : options.Orders)
        CheckProfileOrder(q);
    const std::vector<std::optional<double>> values = Values(profile, options.Orders);
    RunningSpread spread(values.size());
    std::vector<std::uint64_t> defined(values.size(), 0);
    if (bootstrap && options.BootstrapSamples >= 2) {
        for (std::uint32_t b = 0; b < options.BootstrapSamples; ++b) {
            ThrowIfStopRequested();
            ReportStep(options.BootstrapSamples);
            const std::vector<std::optional<double>> drawn = Values(sample(), options.Orders);
            for (std::size_t i = 0; i < drawn.size(); ++i)
                if (drawn[i])
                    spread.Add(i, *drawn[i], ++defined[i]);
        }
    }
    std::vector<ProfileRow> rows;
    const std::size_t orders = options.Orders.size();
    for (std::size_t i = 0; i < values.size(); ++i) {
        ProfileRow row;
        row.Order = options.Orders[i % orders];
        row.Method = i < orders ? ProfileMethod::Observed : ProfileMethod::Asymptotic;
        row.Diversity = values[i];
        if (row.Diversity && defined[i] >= 2) {
            const double se = spread.Sd(i, defined[i]);
            row.Se = se;
            row.Lower = std::max(*row.Diversity - z * se, 0.0);
            row.Upper = *row.Diversity + z * se;
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

std::vector<double> DefaultProfileOrders()
{
    std::vector<double> orders;
    for (int step = 0; step <= 12; ++step)
        orders.push_back(0.25 * step);
    return orders;
}

std::string_view ProfileMethodName(ProfileMethod method) noexcept
{
    return method == ProfileMethod::Observed ? "observed" : "asymptotic";
}

std::vector<ProfileRow> DiversityProfileRows(std::span<const std::uint64_t> counts, const ProfileOptions& options,
                                             double z)
{
    const AbundanceSummary summary = Summarize(counts);
    const DiversityProfile profile(summary);
    AssemblageSampler sampler(summary, options.Seed);
    return Rows(profile, options, z, summary.Isolates > 0, [&] { return DiversityProfile(sampler.Next()); });
}

std::vector<ProfileRow> IncidenceDiversityProfileRows(const IncidenceData& data, const ProfileOptions& options,
                                                      double z)
{
    const IncidenceSummary summary = SummarizeIncidence(data);
    const IncidenceDiversityProfile profile(summary);
    IncidenceSampler sampler(summary, options.Seed);
    return Rows(profile, options, z, summary.Incidences > 0, [&] { return IncidenceDiversityProfile(sampler.Next()); });
}

} // namespace moskelt::analysis
