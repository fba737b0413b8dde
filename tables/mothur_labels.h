// The labels of mothur's files (.shared, .rabund, .sabund): which block of
// rows a read takes, and the note that names the blocks it leaves out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace moskelt::tables {

// Collects the labels a read passes over, in the file's order, each once.
// Looking a label up costs the same however many there are, so a file of
// many labels is read in time that grows with its rows.
class LabelChoice {
public:
    // wanted: the label to read; empty: the first one met.
    explicit LabelChoice(std::string wanted);

    // Whether the rows of label are the ones to read. The first call with an
    // empty wanted label fixes it.
    bool Takes(std::string_view label);

    // Counts a row of a label that is not read.
    void PassOver(std::string_view label);

    const std::string& Chosen() const noexcept { return wanted_; }
    bool Found() const noexcept { return met_; }

    // "only label '0.03' is read; 4 rows of label 'unique', '0.01' are left out";
    // empty when no other label was met. At most a few labels are named, then
    // how many more there are, so the note stays short. row: what is counted,
    // in the singular ("row", "line").
    std::string Note(const char* row) const;

    // Refusal text for a wanted label the file lacks, naming (a few of) those it holds.
    std::string Missing() const;

private:
    std::string wanted_;
    bool met_ = false;
    std::vector<std::string> others_;      // the first few, in the file's order
    std::unordered_set<std::string> seen_; // every label passed over
    std::size_t otherRows_ = 0;

    std::string Named() const;
};

} // namespace moskelt::tables
