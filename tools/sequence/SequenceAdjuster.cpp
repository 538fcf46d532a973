/*
 * Reorders a list of level names by a list of positions and compares it with the level files that
 * exist. The caller fills the public vectors, builds the positions with FillIndices or by hand,
 * and then calls UpdateTheSequence. The listing methods change nothing and read whatever order the
 * sequence has at that moment.
 */
#include "tools/sequence/SequenceAdjuster.h"

#include <algorithm>
#include <set>

#include "game/levels/LevelCheck.h"

namespace wf {

void SequenceAdjuster::FillIndices() {
    // A second call on three levels gives 1,2,3,1,2,3, which UpdateTheSequence refuses for its
    // length.
    for (size_t i = 1; i <= sequence.size(); ++i) indicesArray.push_back(static_cast<int>(i));
}

void SequenceAdjuster::SortTheArray() { std::sort(indicesArray.begin(), indicesArray.end()); }

std::string SequenceAdjuster::UpdateTheSequence() {
    const size_t n = sequence.size();
    if (n == 0) return {};
    if (indicesArray.size() != n)
        return "indicesArray has " + std::to_string(indicesArray.size()) + " positions but the sequence has " +
               std::to_string(n) + " levels; give one position per level";
    // Holds, for each position, the one-based entry that first used it; 0 means unused. Slot 0
    // stays idle because positions start at 1.
    std::vector<size_t> firstAt(n + 1, 0);
    for (size_t k = 0; k < n; ++k) {
        const int position = indicesArray[k];
        const std::string entry = "entry " + std::to_string(k + 1) + " of indicesArray";
        if (position < 1 || static_cast<size_t>(position) > n)
            return entry + " is " + std::to_string(position) + ", outside 1.." + std::to_string(n);
        if (firstAt[static_cast<size_t>(position)] != 0)
            return entry + " repeats position " + std::to_string(position) + " (\"" +
                   sequence[static_cast<size_t>(position) - 1] + "\"), already at entry " +
                   std::to_string(firstAt[static_cast<size_t>(position)]) + "; a level would be lost";
        firstAt[static_cast<size_t>(position)] = k + 1;
    }
    // N entries, all in range and none repeated, must name every level once. With A,B,C and
    // positions 3,1,2 the result is C,A,B. The positions are kept, so a second call shuffles
    // again, to B,C,A.
    std::vector<std::string> tempValue(n);
    for (size_t k = 0; k < n; ++k) tempValue[k] = sequence[static_cast<size_t>(indicesArray[k]) - 1];
    sequence = std::move(tempValue);
    return {};
}

std::vector<std::string> SequenceAdjuster::ListDownMissingLevels() const {
    std::vector<std::string> missing;
    for (const std::string& name : levelsInResourceFolder)
        if (!LevelCheck::IsSandbox(name) && std::find(sequence.begin(), sequence.end(), name) == sequence.end())
            missing.push_back(name);
    return missing;
}

std::vector<std::string> SequenceAdjuster::ListEntriesWithoutLevel() const {
    const std::set<std::string> files(levelsInResourceFolder.begin(), levelsInResourceFolder.end());
    std::vector<std::string> orphans;
    for (const std::string& name : sequence)
        if (!files.count(name)) orphans.push_back(name);
    return orphans;
}

std::vector<std::string> SequenceAdjuster::FindDuplicates() const { return HasDuplicates(sequence); }

std::vector<std::string> SequenceAdjuster::HasDuplicates(const std::vector<std::string>& array) {
    std::vector<std::string> lines;
    // Every pair is reported, so a name at 0, 1 and 2 gives three lines: 0 and 1, 0 and 2, 1 and
    // 2.
    for (size_t i = 0; i < array.size(); ++i)
        for (size_t j = i + 1; j < array.size(); ++j)
            if (array[i] == array[j])
                lines.push_back(array[i] + "    " + array[j] + " " + std::to_string(i) + "  " + std::to_string(j));
    return lines;
}

} // namespace wf
