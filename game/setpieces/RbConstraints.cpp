/*
 * Gives designer-bound events three preset constraint sets for one assigned body. Each call
 * replaces the body's whole set, so the latest call wins.
 */
#include "game/setpieces/RbConstraints.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"

namespace wf {
namespace {

// Assigns instead of adding: FreezeZAxis after FreezeXAxis releases X again, and constraints set
// on the body elsewhere, rotations included, are dropped.
void Constrain(const Component& owner, Rigidbody* body, RigidbodyConstraints constraints) {
    // An unset body is tolerated with a warning, since these methods are bound by name.
    if (!body) {
        Log::Warning("'", owner.GetGameObject().GetName(), "': RbConstraints.rb is not set; nothing is frozen");
        return;
    }
    body->constraints = constraints;
}

} // namespace

void RbConstraints::UnFreezeAll() { Constrain(*this, rb.Get(), RigidbodyConstraints::None); }

void RbConstraints::FreezeZAxis() { Constrain(*this, rb.Get(), RigidbodyConstraints::FreezePositionZ); }

void RbConstraints::FreezeXAxis() {
    Constrain(*this, rb.Get(), RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
}

} // namespace wf

WF_COMPONENT(wf::RbConstraints) {
    t.Field("rb", &wf::RbConstraints::rb);
    t.Method("UnFreezeAll", &wf::RbConstraints::UnFreezeAll);
    t.Method("FreezeZAxis", &wf::RbConstraints::FreezeZAxis);
    t.Method("FreezeXAxis", &wf::RbConstraints::FreezeXAxis);
}
