/*
 * Copies the component's fog and ambient values into the current RenderSettings once, in Awake;
 * editing the fields later changes nothing by itself. Refused values are logged and leave the
 * earlier settings standing.
 */
#include "engine/render/SceneRenderSettings.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"

namespace wf {

void SceneRenderSettings::Awake() {
    RenderSettings& settings = RenderSettings::Current();
    settings.fogMode = fogMode;
    settings.ambientLight = ambientLight;
    // The distances are judged as a pair, since half a range is meaningless: 50 to 50 is refused,
    // 0 to 300 taken.
    if (fogStartDistance < 0 || fogEndDistance <= fogStartDistance) {
        Log::Warning(GetGameObject().GetName(), ": SceneRenderSettings: fog from ", fogStartDistance, " m to ",
                     fogEndDistance, " m is no range; keeping ", settings.fogStartDistance, " m to ",
                     settings.fogEndDistance, " m");
    } else {
        settings.fogStartDistance = fogStartDistance;
        settings.fogEndDistance = fogEndDistance;
    }
    if (fogDensity < 0) Log::Warning(GetGameObject().GetName(), ": SceneRenderSettings: fogDensity ", fogDensity, " is negative; keeping ", settings.fogDensity);
    else settings.fogDensity = fogDensity;
}

} // namespace wf
