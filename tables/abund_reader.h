// Reads mothur's single-sample files: .rabund (per label: the label, the
// number of OTUs, then each OTU's isolates) and .sabund (the label, the
// largest count, then how many OTUs hold 1, 2, ... isolates).
#pragma once

#include "tables/community_table.h"

#include <istream>
#include <string>
#include <string_view>

namespace moskelt::tables {

enum class AbundForm { Unknown, Rabund, Sabund };

// Whether a line is one of such a file: tab-separated, a label, a whole
// number n of at least 1, then n whole numbers. A line that is not complete
// (the start of a long one) may hold fewer.
bool IsAbundLine(std::string_view line, bool complete = true) noexcept;

// The form a file name says (".rabund", ".sabund"), or Unknown.
AbundForm AbundFormOfName(std::string_view path) noexcept;

// Reads the line of label (the first when it is empty) as a table of one
// sample named after the label. The form comes from the content where it
// can: a count of 0 is possible only in a .sabund; with several labels, the
// form under which every label holds the same isolates (the same reads
// clustered at every cut-off). Where the content cannot tell, form (from the
// file's name) decides, and .rabund when it is Unknown. file names the input
// in messages.
CommunityTable ReadAbundFile(std::istream& in, const std::string& file, const std::string& label,
                             AbundForm form = AbundForm::Unknown);

} // namespace moskelt::tables
