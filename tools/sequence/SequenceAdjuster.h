#pragma once
// The designer's tool for the level catalogue's order: fill and sort a list
// of one-based positions, reorder the sequence by it, list levels that are
// missing on either side, and find names that appear twice. The game never
// runs it; webfling-sequence does, over a catalogue file.
//
// Reordering is all or nothing: a position list that is not exactly one
// position per level, each 1..N and none twice, is refused with a message
// naming the entry, and the sequence stays as it was (a bad list would
// otherwise drop levels from the game without a word).
#include <string>
#include <vector>

namespace wf {

class SequenceAdjuster {
public:
    // The catalogue's levelSequenceData: level names in play order.
    std::vector<std::string> sequence;
    // A new order as one-based positions into the current sequence.
    std::vector<int> indicesArray;
    // Names of the level files that exist.
    std::vector<std::string> levelsInResourceFolder;

    // Appends 1..N (the list is not cleared first).
    void FillIndices();
    void SortTheArray();
    // Reorders the sequence by indicesArray. Returns an error (and changes
    // nothing) when the list does not fit the sequence; empty on success.
    std::string UpdateTheSequence();
    // Names of levelsInResourceFolder that no sequence entry equals, in order;
    // sandboxes are never listed, so they are not missing (the validator's rule).
    std::vector<std::string> ListDownMissingLevels() const;
    // Sequence entries with no level file, in order.
    std::vector<std::string> ListEntriesWithoutLevel() const;
    // One line per equal pair i < j of the sequence: "A    A 0  2".
    std::vector<std::string> FindDuplicates() const;
    static std::vector<std::string> HasDuplicates(const std::vector<std::string>& array);
};

} // namespace wf
