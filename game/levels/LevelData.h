#pragma once
// The level catalogue: the ordered level names the level manager walks
// through. One LevelDataSo is shared by the loading and gameplay scenes; the
// loading scene fills it in memory, nothing writes it back.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadResult.h"
#include "engine/reflect/DataAsset.h"

namespace wf {

struct LevelData {
    // Catalogue index i plays "NewLevels/" + levelSequenceData[i].
    std::vector<std::string> levelSequenceData;

    // The catalogue file's text as a catalogue, or every reason it is not
    // one (each naming `fileName` and the field). The loading scene and the
    // validator read it alike.
    static LoadResult<LevelData> Read(std::string_view text, const std::string& fileName);
};

class LevelDataSo : public DataAsset {
public:
    LevelData data;
};

} // namespace wf
