// The incidence-frequency list.
#include "analysis/incidence_reading.h"

#include "analysis/count_text.h"

#include <string>
#include <string_view>

namespace moskelt::analysis {

namespace {

constexpr std::string_view Separators = " \t,;";

[[noreturn]] void Refuse(const std::string& file, std::size_t line, const std::string& what)
{
    throw AnalysisError(file + ": line " + std::to_string(line) + ": " + what);
}

} // namespace

IncidenceData ReadIncidenceFrequencies(std::istream& in, const std::string& file)
{
    IncidenceData data;
    bool haveUnits = false;
    std::uint64_t incidences = 0;
    std::string text;
    std::size_t line = 0;
    while (std::getline(in, text)) {
        ++line;
        std::string_view rest(text);
        if (line == 1 && rest.starts_with("\xEF\xBB\xBF"))
            rest.remove_prefix(3);
        if (rest.ends_with('\r'))
            rest.remove_suffix(1);
        while (!rest.empty()) {
            const std::size_t start = rest.find_first_not_of(Separators);
            if (start == std::string_view::npos)
                break;
            rest.remove_prefix(start);
            const std::string_view field = rest.substr(0, rest.find_first_of(Separators));
            rest.remove_prefix(field.size());
            const std::optional<std::uint64_t> value = ParseCountText(field);
            if (!haveUnits) {
                if (!value || *value == 0 || *value > MaxIsolates)
                    Refuse(file, line,
                           "the number of units '" + std::string(field) + "' is not a whole number from 1 to "
                               + std::to_string(MaxIsolates));
                data.Units = *value;
                haveUnits = true;
                continue;
            }
            if (!value)
                Refuse(file, line, "the frequency '" + std::string(field) + "' is not a whole number");
            if (*value > data.Units)
                Refuse(file, line,
                       "the frequency " + std::string(field) + " is above the " + std::to_string(data.Units)
                           + " units the list starts with");
            if (*value > MaxIsolates - incidences)
                Refuse(file, line, "the frequencies add up to more than " + std::to_string(MaxIsolates));
            incidences += *value;
            data.Frequencies.push_back(*value);
        }
    }
    if (!haveUnits)
        throw AnalysisError(file + ": the list is empty; it must start with the number of units");
    return data;
}

} // namespace moskelt::analysis
