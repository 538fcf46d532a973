#pragma once
// A level's look: sky, ground and fog colours, the screen-edge walls' offsets
// and whether the level shows fog. Data assets, shared by the levels that
// name them.
#include "engine/core/Math.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/DataAsset.h"

namespace wf {

class ColorData : public DataAsset {
public:
    Color skyColor{0.55f, 0.78f, 1.0f, 1};
    Color groundColor{0.4f, 0.8f, 0.4f, 1};
    Color fogColor{0.75f, 0.85f, 1.0f, 1};
};

class LevelConfiguration : public DataAsset {
public:
    AssetRef<ColorData> colorsData;
    Vec3 leftColliderOffset{0, 0, 0};  // metres, side wall
    Vec3 rightColliderOffset{0, 0, 0}; // metres, side wall
    Vec3 topColliderOffset{0, 0, 0};   // metres, top wall
    bool dontShowFog = false;
    bool useContinuousWallColliders = false;
};

} // namespace wf
