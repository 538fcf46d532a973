#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace wf {

RenderSettings& RenderSettings::Current() { return Engine::Current().GetSystem<RenderSystem>().GetSettings(); }

FogParams RenderSettings::GetFogParams() const {
    FogParams p;
    p.enabled = fog;
    p.mode = fogMode;
    p.color = fogColor;
    p.density = std::max(0.0f, fogDensity);
    p.start = fogStartDistance;
    // An empty linear range would divide by zero in the shader.
    p.end = std::max(fogEndDistance, fogStartDistance + 1e-3f);
    return p;
}

} // namespace wf
