/*
 * Ties one physics body of a puppet to the PuppetHandler that its parts share. Grabs and releases
 * become weight calls on the handler, while contacts and trigger entries look up what was touched
 * and either break puppets or let the other side decide through its interface. Requests to break
 * end in PuppetHandler::BreakThePuppet. State comes back over the event bus: each enabled part
 * hears BrokeARagDoll and StartDragEvent, compares the handler with its own, and updates its flags
 * and layer.
 */
#include "game/puppets/DraggableProfile.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "game/core/GameEvents.h"
#include "game/core/IBreakable.h"
#include "game/core/ColliderLookup.h"
#include "game/core/IDamage.h"
#include "game/puppets/GrabbingVisual.h"
#include "game/puppets/HitThud.h"
#include "game/puppets/PuppetHandler.h"

namespace wf {
namespace {

// Recurses through the children. A child with another body is skipped together with everything
// below it, so shapes hanging under a welded chest keep their layer too.
void SetLayerOfBody(Transform& node, const Rigidbody* body, int layer) {
    node.GetGameObject().SetLayer(layer);
    for (Transform* child : node.GetChildren()) {
        // A child with a body of its own is another part (a welded chest).
        const Rigidbody* childBody = child->GetGameObject().GetComponent<Rigidbody>();
        if (childBody && childBody != body) continue;
        SetLayerOfBody(*child, body, layer);
    }
}

} // namespace

void DraggableProfile::Awake() { _myRigidBody.Reset(GetGameObject().GetComponent<Rigidbody>()); }

void DraggableProfile::OnEnable() {
    GameEvents::BrokeARagDoll.Listen({this, &DraggableProfile::CountMeAsDead});
    GameEvents::StartDragEvent.Listen({this, &DraggableProfile::AdjustMyLayer});
}

void DraggableProfile::OnDisable() {
    GameEvents::BrokeARagDoll.Remove({this, &DraggableProfile::CountMeAsDead});
    GameEvents::StartDragEvent.Remove({this, &DraggableProfile::AdjustMyLayer});
}

void DraggableProfile::Start() {
    if (!_myRigidBody)
        Log::Warning("body part '", GetGameObject().GetName(),
                     "': DraggableProfile has no Rigidbody on its object; it cannot be grabbed");
    if (!puppetHandler)
        Log::Warning("body part '", GetGameObject().GetName(),
                     "': DraggableProfile.puppetHandler is not set; it cannot be grabbed or killed");
}

float DraggableProfile::GetSpeed() const {
    if (_inContact) return _contactSpeed;
    const Rigidbody* body = _myRigidBody.Get();
    return body ? glm::length(body->GetVelocity()) : 0.0f;
}

void DraggableProfile::MoveToLayer(const char* layerName) {
    const int layer = Layers::NameToLayer(layerName);
    // Resolved before any object is touched, so an unknown name leaves the whole part as it was.
    if (layer < 0) {
        Log::Warning("body part '", GetGameObject().GetName(), "': no layer is named \"", layerName,
                     "\" in the project settings; it stays on layer ", GetGameObject().GetLayer());
        return;
    }
    SetLayerOfBody(GetTransform(), _myRigidBody.Get(), layer);
}

void DraggableProfile::CountMeAsDead(PuppetHandler* handler) {
    // The event reaches the parts of every puppet. The null test also stops a part whose own
    // handler is unset from matching an event that carries none.
    if (!handler || handler != puppetHandler.Get()) return;
    _isDead = true;
    MoveToLayer(DeadLayerName);
}

void DraggableProfile::AdjustMyLayer(PuppetHandler* handler, bool isGrabbed) {
    if (!handler || handler != puppetHandler.Get()) {
        // Another puppet was taken or let go: only one puppet smashes at a time.
        _isAttached = false;
        return;
    }
    // A release that arrives after the death would otherwise move the part back to FreeLayerName.
    if (_isDead) return;
    MoveToLayer(isGrabbed ? HeldLayerName : FreeLayerName);
    _isAttached = isGrabbed;
}

Rigidbody* DraggableProfile::Attach() {
    PuppetHandler* handler = puppetHandler.Get();
    Rigidbody* body = _myRigidBody.Get();
    // Refused before the puppet goes limp: the web would hold nothing.
    if (!handler || !body) return nullptr;
    // Only the limpness is asked for here; the held layer and _isAttached follow from
    // StartDragEvent, through AdjustMyLayer.
    handler->SetWeightToZero();
    return body;
}

void DraggableProfile::Release() {
    // The web raised the drag while it pulled.
    if (Rigidbody* body = _myRigidBody.Get()) body->drag = 0.0f;
    if (PuppetHandler* handler = puppetHandler.Get()) handler->SetWeightBackToNormal();
}

void DraggableProfile::ShowAttachedRope(bool toShow, RopeType) {
    GrabbingVisual* visual = grabbingVisual.Get();
    if (!visual) return;
    if (toShow) visual->ShowVisual();
    else visual->HideVisual();
}

void DraggableProfile::Explode(Transform* source) {
    if (_isExploded) return;
    // Set before the break, so a second blast does nothing, even one raised while the break is
    // still running.
    _isExploded = true;
    BreakTheRagDoll(source);
}

void DraggableProfile::Break(Transform* forceTransform, bool allMuscles) {
    if (Rigidbody* body = _myRigidBody.Get()) body->drag = 0.0f;
    PuppetHandler* handler = puppetHandler.Get();
    if (!handler) {
        Log::Warning("body part '", GetGameObject().GetName(),
                     "': DraggableProfile.puppetHandler is not set; the hit kills nobody");
        return;
    }
    // With allMuscles the transform is passed on even when it is null; without it forceTransform
    // is ignored.
    if (allMuscles) handler->BreakThePuppet(forceTransform);
    else handler->BreakThePuppet(false);
}

void DraggableProfile::BreakTheRagDoll() { Break(nullptr, false); }

void DraggableProfile::BreakTheRagDoll(Transform* forceTransform) { Break(forceTransform, true); }

void DraggableProfile::PlaceThePuppetAt(Transform* pos) {
    PuppetHandler* handler = puppetHandler.Get();
    if (!handler) return;
    // Comes before the check of pos, so a missing place still leaves the puppet limp.
    handler->SetWeightToZero();
    if (!pos) {
        Log::Warning("body part '", GetGameObject().GetName(),
                     "': PlaceThePuppetAt has no place; the puppet stays where it hangs");
        return;
    }
    handler->GetTransform().SetParent(pos, true);
}

void DraggableProfile::ThrowInDirection(const Vec3& direction) {
    if (PuppetHandler* handler = puppetHandler.Get()) handler->ThrowInASpecificDirection(direction);
}

// Works through puppet against puppet, damager, prop and thud, in that order. The thud has to come
// last because it asks IsKilled, and the steps before it may have killed the puppet.
void DraggableProfile::OnCollisionEnter(const Collision& collision) {
    // Kept as a Ref, not a raw pointer, because the break and damage calls below run other
    // components' code, which may destroy the collider.
    Ref<Collider> other(collision.GetCollider());
    if (!other) return;
    // The speed of this contact stays readable (GetSpeed) for the damager
    // deciding on it below.
    const bool wasInContact = _inContact;
    const float previousSpeed = _contactSpeed;
    _inContact = true;
    _contactSpeed = glm::length(collision.GetVelocity());

    // A part of the same puppet is no other puppet: a held puppet does not
    // smash itself when its own limbs meet.
    if (DraggableProfile* part = FindOnTouched<DraggableProfile>(other.Get());
        part && part != this && part->puppetHandler.Get() != puppetHandler.Get() &&
        _contactSpeed > damagingValueForOtherPuppets && _isAttached) {
        // The limit itself does not count: with damagingValueForOtherPuppets at 5, a held part
        // hitting at 6 m/s breaks both puppets and one at exactly 5 breaks neither.
        part->BreakTheRagDoll();
        BreakTheRagDoll();
        // Each part has its own flag; clearing this one keeps this part from smashing a further
        // puppet during the same grab.
        _isAttached = false;
    }
    if (IDamage* damage = FindOnTouched<IDamage>(other.Get())) damage->KillMethod(*this);
    // DraggableProfile is itself an IDraggable, so a touched limb can match here as well as a
    // prop.
    if (IDraggable* draggable = FindOnTouched<IDraggable>(other.Get())) {
        draggable->OnPuppetCollisionEnter();
        if (PuppetHandler* handler = puppetHandler.Get()) handler->OnPropCollisionEnter();
    }
    // A hard hit that killed nobody still reads: the puppet thuds and falls.
    // Its own limbs flailing into each other are no hit.
    const DraggableProfile* touched = FindOnTouched<DraggableProfile>(other.Get());
    // Something without a DraggableProfile, such as a wall, is never an own limb and so can cause
    // a thud.
    const bool ownLimb = touched && touched->puppetHandler.Get() == puppetHandler.Get();
    if (PuppetHandler* handler = puppetHandler.Get(); handler && !handler->IsKilled() && !ownLimb)
        if (HitThud* thud = handler->GetGameObject().GetComponent<HitThud>()) {
            const auto& contacts = collision.GetContacts();
            // No speed threshold is applied here; the contact speed is handed to HitThud as it is.
            thud->OnPartHit(contacts.empty() ? GetTransform().GetPosition() : contacts.front().point, _contactSpeed);
        }

    // Restored rather than cleared, in case one contact callback runs inside another: if the outer
    // reported 6 m/s and the inner 2, GetSpeed gives 2 during the inner one and 6 again after it.
    _inContact = wasInContact;
    _contactSpeed = previousSpeed;
}

// Uses the same lookup as OnCollisionEnter, so that the enters and exits told to the handler
// follow one rule. Change both together.
void DraggableProfile::OnCollisionExit(const Collision& collision) {
    if (IDraggable* draggable = FindOnTouched<IDraggable>(collision.GetCollider())) {
        draggable->OnPuppetCollisionExit();
        if (PuppetHandler* handler = puppetHandler.Get()) handler->OnPropCollisionExit();
    }
}

void DraggableProfile::OnTriggerEnter(Collider& other) {
    Ref<Collider> touched(&other);
    // Outside a collision callback no contact speed is set, so a damager that asks GetSpeed here
    // gets the body's present speed.
    if (IDamage* damage = FindOnTouched<IDamage>(touched.Get())) damage->KillMethod(*this);
    if (IBreakable* breakable = FindOnTouched<IBreakable>(touched.Get())) breakable->Break();
}

} // namespace wf

WF_COMPONENT(wf::DraggableProfile) {
    t.Field("damagingValueForOtherPuppets", &wf::DraggableProfile::damagingValueForOtherPuppets);
    t.Field("puppetHandler", &wf::DraggableProfile::puppetHandler);
    t.Field("grabbingVisual", &wf::DraggableProfile::grabbingVisual);
    // The cast picks the overload without arguments; the bare name would be ambiguous.
    t.Method("BreakTheRagDoll", static_cast<void (wf::DraggableProfile::*)()>(&wf::DraggableProfile::BreakTheRagDoll));
    t.Method("PlaceThePuppetAt", &wf::DraggableProfile::PlaceThePuppetAt);
}
