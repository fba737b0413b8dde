// Diversity profiles as rows: the observed and the asymptotic Hill number
// (diversity_profile.h) at each order of a grid, with bootstrap bands, for
// one abundance list or one incidence assemblage.
#pragma once

#include "analysis/exact_curve.h"
#include "analysis/incidence.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace moskelt::analysis {

// 0, 0.25, ..., 3: 13 orders.
std::vector<double> DefaultProfileOrders();

struct ProfileOptions {
    std::vector<double> Orders = DefaultProfileOrders();      // each 0 or more, in the order the rows come
    std::uint32_t BootstrapSamples = DefaultBootstrapSamples; // below 2: no bands
    std::uint64_t Seed = 0;
};

enum class ProfileMethod { Observed, Asymptotic };

// "observed", "asymptotic".
std::string_view ProfileMethodName(ProfileMethod method) noexcept;

struct ProfileRow {
    double Order = 0.0;
    ProfileMethod Method = ProfileMethod::Observed;
    std::optional<double> Diversity; // empty: no estimate (see DiversityProfile::Asymptotic)
    // The SD of the value over the bootstrap samples where it is defined,
    // and Diversity -+ z Se, the lower end held at 0.
    std::optional<double> Se;
    std::optional<double> Lower;
    std::optional<double> Upper;
};

// The observed rows, one per order in the order given, then the asymptotic
// ones. The bootstrap draws whole samples of the estimated assemblage
// (AssemblageSampler) and takes both values of each at every order; a band
// needs two samples where the value is defined. The loop over the samples
// heeds the stop check. Raises AnalysisError for an order DiversityProfile
// refuses and for counts Summarize refuses.
std::vector<ProfileRow> DiversityProfileRows(std::span<const std::uint64_t> counts, const ProfileOptions& options,
                                             double z);

// The same for incidence data, the samples drawn by IncidenceSampler; no
// bands when no type was found.
std::vector<ProfileRow> IncidenceDiversityProfileRows(const IncidenceData& data, const ProfileOptions& options,
                                                      double z);

} // namespace moskelt::analysis
