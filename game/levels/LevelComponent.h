#pragma once
// The root of every level asset: names the level's camera, applies the
// level's colours and fog when the level starts, and tells the walls the
// level's configuration. The level is drawn from 8 % above the bottom of the
// screen, and its camera leaves layer 12 to the overlay camera.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/AssetRef.h"
#include "game/levels/LevelConfiguration.h"

namespace wf {

class Camera;
class Material;
class Transform;

class LevelComponent : public Component {
public:
    static constexpr int OverlayLayer = 12;
    static constexpr float BottomMargin = 0.08f; // of the screen's height

    // Designer-set.
    Ref<Transform> levelCameraTransforms;
    AssetRef<LevelConfiguration> levelConfigData;
    bool keepOriginalFov = false;
    AssetRef<Material> groundMat;

    void Start() override;
    Transform* GetLevelCamera() const { return levelCameraTransforms.Get(); }
    bool KeepOriginalFov() const { return keepOriginalFov; }
    Camera* GetCamera() const { return _levelCam.Get(); }

private:
    Ref<Camera> _levelCam;
};

} // namespace wf
