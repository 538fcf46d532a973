#pragma once
// The level catalogue: the ordered level names the level manager walks
// through. One LevelDataSo is shared by the loading and gameplay scenes; the
// loading scene fills it in memory, nothing writes it back.
#include <string>
#include <vector>

#include "engine/reflect/DataAsset.h"

namespace wf {

struct LevelData {
    // Catalogue index i plays "NewLevels/" + levelSequenceData[i].
    std::vector<std::string> levelSequenceData;
};

class LevelDataSo : public DataAsset {
public:
    LevelData data;
};

} // namespace wf
