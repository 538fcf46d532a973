/*
 * Copies a projector's progress into the clip range of a path mesh until a latch marks the path
 * complete.
 */
#include "game/scripting/FillWithProjector.h"

#include "engine/reflect/Reflect.h"
#include "engine/rig/SplineMesh.h"
#include "engine/rig/SplineProjector.h"

namespace wf {

void FillWithProjector::LateUpdate() {
    SplineMesh* mesh = pathToFill.Get();
    const SplineProjector* tracker = projector.Get();
    if (_hasCompletedThePath || !mesh || !tracker) return;
    const float p = tracker->GetPercent();
    // At 0.94 the mesh ends at 0.94; from 0.95 it is shown whole, and the latch keeps later
    // backward movement from shortening it.
    if (p >= CompleteAt) {
        mesh->SetClipRange(0.0f, 1.0f);
        _hasCompletedThePath = true;
    } else {
        mesh->SetClipRange(0.0f, p);
    }
}

} // namespace wf

WF_COMPONENT(wf::FillWithProjector) {
    t.Field("pathToFill", &wf::FillWithProjector::pathToFill);
    t.Field("projector", &wf::FillWithProjector::projector);
}
