/*
 * Measures progress along a path by taking the tracked object's world position into the path's
 * local space and projecting it onto the spline there, afresh on each call.
 */
#include "engine/rig/SplineProjector.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/rig/SplinePath.h"

namespace wf {

void SplineProjector::Awake() {
    if (!path) path = GetGameObject().GetComponent<SplinePath>();
    if (!path && !_warned) {
        // Set on the first warning, so another Awake on this component stays quiet.
        _warned = true;
        Log::Warning("'", GetGameObject().GetName(), "': SplineProjector.path is not set; it reports 0");
    }
}

float SplineProjector::GetPercent() const {
    const SplinePath* p = path.Get();
    if (!p) return 0.0f;
    const Transform& tracked = target ? *target.Get() : GetTransform();
    const Vec3 local = p->GetTransform().InverseTransformPoint(tracked.GetPosition());
    return p->GetLocalSpline().Project(local);
}

} // namespace wf

WF_COMPONENT(wf::SplineProjector) {
    t.Field("path", &wf::SplineProjector::path);
    t.Field("target", &wf::SplineProjector::target);
}
