#pragma once
// A scene's fog shape and ambient light, as level data sets them: applied to
// the engine's RenderSettings when the scene's object wakes. Fog colour and
// whether fog shows at all are each level's (its configuration's); how far
// away the fog starts and closes in belongs to the scene's camera framing.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"

namespace wf {

class SceneRenderSettings : public Component {
public:
    FogMode fogMode = FogMode::Linear;
    float fogStartDistance = 0;   // metres from the camera, linear mode
    float fogEndDistance = 300;   // metres from the camera, linear mode
    float fogDensity = 0.01f;     // per metre, exponential modes
    Color ambientLight{0.45f, 0.45f, 0.5f, 1};

    void Awake() override;
};

} // namespace wf
