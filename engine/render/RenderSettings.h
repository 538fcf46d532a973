#pragma once
// The scene-wide look that is not a camera's: fog and ambient light. One per
// engine (held by its RenderSystem); a level's colours are applied here.
#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"

namespace wf {

struct RenderSettings {
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;        // per metre, exponential modes
    float fogStartDistance = 0;      // metres from the camera, linear mode
    float fogEndDistance = 300;      // metres from the camera, linear mode
    Color ambientLight{0.45f, 0.45f, 0.5f, 1}; // added to every lit surface

    // The current engine's settings.
    static RenderSettings& Current();
    FogParams GetFogParams() const;
};

} // namespace wf
