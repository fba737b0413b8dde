// The label choice of mothur's files and its bounded note.
#include "tables/mothur_labels.h"

#include "tables/table_faults.h"

#include <utility>

namespace moskelt::tables {
namespace {

// Labels named in a note; a file clustered at every distance holds thousands.
constexpr std::size_t NamedLabels = 5;

} // namespace

LabelChoice::LabelChoice(std::string wanted) : wanted_(std::move(wanted)) {}

bool LabelChoice::Takes(std::string_view label)
{
    if (!met_ && wanted_.empty())
        wanted_ = label;
    if (label != wanted_)
        return false;
    met_ = true;
    return true;
}

void LabelChoice::PassOver(std::string_view label)
{
    ++otherRows_;
    if (seen_.emplace(label).second && others_.size() < NamedLabels)
        others_.emplace_back(label);
}

std::string LabelChoice::Named() const
{
    std::string names;
    for (const std::string& other : others_)
        names += (names.empty() ? "" : ", ") + Quoted(other);
    if (seen_.size() > NamedLabels)
        names += " and " + std::to_string(seen_.size() - NamedLabels) + " more";
    return names;
}

std::string LabelChoice::Note(const char* row) const
{
    if (others_.empty())
        return {};
    const bool one = otherRows_ == 1;
    return "only label " + Quoted(wanted_) + " is read; " + std::to_string(otherRows_) + " " + row + (one ? "" : "s")
           + " of label " + Named() + (one ? " is" : " are") + " left out";
}

std::string LabelChoice::Missing() const
{
    return "label " + Quoted(wanted_) + " is not in the file" + (others_.empty() ? "" : "; it holds " + Named());
}

} // namespace moskelt::tables
