// Choosing a table's samples.
#include "api/sample_choice.h"

#include <algorithm>

namespace moskelt::api {

tables::SampleChoice ChooseSamples(const tables::CommunityTable& table, const SampleRequest& request,
                                   const std::string& file)
{
    if (!request.Names.empty())
        return tables::SamplesNamed(table, request.Names, file);
    if (request.Positions)
        return tables::SamplesInRange(table, *request.Positions);
    return tables::AllSamples(table);
}

std::vector<std::size_t> ChooseUnits(const tables::CommunityTable& table, const SampleRequest& request,
                                     const std::string& file)
{
    std::vector<std::size_t> chosen;
    const std::size_t size = table.Samples.size();
    if (!request.Names.empty()) {
        tables::SamplesNamed(table, request.Names, file); // refuses a name the table lacks
        for (std::size_t index = 0; index < size; ++index)
            if (std::find(request.Names.begin(), request.Names.end(), table.Samples[index].Name) != request.Names.end())
                chosen.push_back(index);
    } else if (request.Positions) {
        const std::size_t last = request.Positions->To == 0 ? size : std::min(request.Positions->To, size);
        for (std::size_t position = request.Positions->From; position <= last; ++position)
            chosen.push_back(position - 1);
    } else {
        for (std::size_t index = 0; index < size; ++index)
            chosen.push_back(index);
    }
    return chosen;
}

} // namespace moskelt::api
