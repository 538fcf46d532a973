#include "game/setpieces/PuppetAttraction.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace wf {

void PuppetAttraction::OnDestroy() { _freeze.Kill(); }

void PuppetAttraction::Attract(const Vec3& direction, float force) {
    if (Rigidbody* body = rb.Get()) body->AddForce(direction * force, ForceMode::Force);
}

void PuppetAttraction::SetAttraction(bool val) {
    _canBeAttracted = val;
    Rigidbody* body = rb.Get();
    if (!body) {
        Log::Warning("'", GetGameObject().GetName(), "': PuppetAttraction.rb is not set; no field can move it");
        return;
    }
    if (val) {
        // A later release must not freeze a body attracted again since.
        _freeze.Kill();
        body->isKinematic = false;
        return;
    }
    _freeze.Kill();
    // Real time: slow motion must not keep the body drifting four times as long.
    _freeze = Tweens::DelayedCall(attractionDelay, [this] {
                  _canBeAttracted = false;
                  if (Rigidbody* b = rb.Get()) b->isKinematic = true;
              }, /*unscaled*/ true).SetTarget(*this);
}

} // namespace wf

WF_COMPONENT(wf::PuppetAttraction) {
    t.Field("rb", &wf::PuppetAttraction::rb);
    t.Field("attractionDelay", &wf::PuppetAttraction::attractionDelay);
    t.Method("SetAttraction", &wf::PuppetAttraction::SetAttraction);
}
