#include "game/puppets/GroundDetection.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "game/puppets/PuppetHandler.h"

namespace wf {

void GroundDetection::FixedUpdate() {
    const Transform* probe = detectionTransform.Get();
    _hasProbed = true;
    _isGrounded = probe && !Physics::OverlapSphere(probe->GetPosition(), detectionDistance, detectionLayer).empty();
}

void GroundDetection::LateUpdate() {
    PuppetHandler* handler = puppetHandler.Get();
    if (!_hasProbed || !handler || !handler->GetGameObject().IsActiveInHierarchy()) return;
    if (_isGrounded && !_isRagdollUp) {
        handler->SetWeightBackToNormal();
        _isRagdollDown = false;
        _isRagdollUp = true;
    }
    // A killed puppet is limp for good; making it limp again would announce
    // a grab that never happened, and that announcement takes the killing
    // power from the puppet that is really flying (one puppet smashes at a time).
    if (!_isGrounded && !_isRagdollDown && !handler->IsKilled()) {
        handler->SetWeightToZero();
        _isRagdollDown = true;
        _isRagdollUp = false;
    }
}

} // namespace wf

WF_COMPONENT(wf::GroundDetection) {
    t.Field("detectionTransform", &wf::GroundDetection::detectionTransform);
    t.Field("puppetHandler", &wf::GroundDetection::puppetHandler);
    t.Field("detectionLayer", &wf::GroundDetection::detectionLayer);
    t.Field("detectionDistance", &wf::GroundDetection::detectionDistance);
}
