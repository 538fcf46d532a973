/*
 * Sets up a level once, in Start: first the camera's layers and view area, then colours and fog
 * from the configuration, and last the event that passes the configuration on. A missing camera
 * does not stop the rest, while a missing configuration ends the work after the camera.
 */
#include "game/levels/LevelComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/core/GameEvents.h"

namespace wf {

void LevelComponent::Start() {
    Transform* camTransform = levelCameraTransforms.Get();
    _levelCam = Ref<Camera>(camTransform ? camTransform->GetGameObject().GetComponent<Camera>() : nullptr);
    Camera* cam = _levelCam.Get();
    if (!cam) {
        Log::Error(GetGameObject().GetName(), ": LevelComponent: levelCameraTransforms ",
                   camTransform ? "carries no camera" : "is not set", "; the level keeps the default view");
    } else {
        // Clears bit 12 (value 4096) and leaves the camera's other layers as they were set.
        cam->cullingMask &= ~(1u << OverlayLayer);
        cam->rect = {0, BottomMargin, 1, 1};
    }
    LevelConfiguration* config = levelConfigData.Get();
    // Without a configuration the fog settings stay untouched and OnUpdateLevelConfigs is not
    // sent.
    if (!config) return;
    if (ColorData* colors = config->colorsData.Get()) {
        if (cam) cam->backgroundColor = colors->skyColor;
        RenderSettings::Current().fogColor = colors->fogColor;
        if (Material* ground = groundMat.Get()) ground->SetColor(colors->groundColor);
    } else {
        Log::Warning(GetGameObject().GetName(), ": LevelComponent: ", config->GetResourcePath(),
                     " has no colorsData; the level keeps its own colours");
    }
    // The fog switch does not depend on colorsData, so it is applied even when the level keeps its
    // own colours.
    RenderSettings::Current().fog = !config->dontShowFog;
    GameEvents::OnUpdateLevelConfigs.Send(config);
}

} // namespace wf

WF_COMPONENT(wf::LevelComponent) {
    t.Field("levelCameraTransforms", &wf::LevelComponent::levelCameraTransforms);
    t.Field("levelConfigData", &wf::LevelComponent::levelConfigData);
    t.Field("keepOriginalFov", &wf::LevelComponent::keepOriginalFov);
    t.Field("groundMat", &wf::LevelComponent::groundMat);
}
