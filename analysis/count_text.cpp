// The 64-bit count reader.
#include "analysis/count_text.h"

#include "engine/number_text.h"

#include <limits>

namespace moskelt::analysis {

std::optional<std::uint64_t> ParseCountText(std::string_view text) noexcept
{
    const std::optional<engine::NumberText> number =
        engine::ReadNumberText(text, std::numeric_limits<std::uint64_t>::max());
    // "-0" is accepted as 0; every other negative value is refused.
    if (!number || (number->Negative && number->Magnitude != 0))
        return std::nullopt;
    return number->Magnitude;
}

} // namespace moskelt::analysis
