// The label choice of mothur's files and its bounded note.
#include "tables/mothur_labels.h"

#include "tables/table_faults.h"

#include <utility>

namespace moskelt::tables {
namespace {

// Labels named in a note; a file clustered at every distance holds thousands.
constexpr std::size_t NamedLabels = 5;

} // namespace

LabelChoice::LabelChoice(std::string wanted) : Wanted(std::move(wanted)) {}

bool LabelChoice::Takes(std::string_view label)
{
    if (!Met && Wanted.empty())
        Wanted = label;
    if (label != Wanted)
        return false;
    Met = true;
    return true;
}

void LabelChoice::PassOver(std::string_view label)
{
    ++OtherRows;
    if (Seen.emplace(label).second && Others.size() < NamedLabels)
        Others.emplace_back(label);
}

std::string LabelChoice::Named() const
{
    std::string names;
    for (const std::string& other : Others)
        names += (names.empty() ? "" : ", ") + Quoted(other);
    if (Seen.size() > NamedLabels)
        names += " and " + std::to_string(Seen.size() - NamedLabels) + " more";
    return names;
}

std::string LabelChoice::Note(const char* rows) const
{
    if (Others.empty())
        return {};
    return "only label " + Quoted(Wanted) + " is read; " + std::to_string(OtherRows) + " " + rows + " of label "
           + Named() + " are left out";
}

std::string LabelChoice::Missing() const
{
    return "label " + Quoted(Wanted) + " is not in the file" + (Others.empty() ? "" : "; it holds " + Named());
}

} // namespace moskelt::tables
