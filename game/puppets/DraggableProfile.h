#pragma once
// One grabbable, killable body part of a puppet, on a muscle's body. The web
// grabs the puppet through it (IDraggable), explosions set it off
// (IExplodeable), and its contacts and trigger entries are where deaths are
// decided: a held puppet smashing into another one faster than this part's
// damagingValueForOtherPuppets breaks both, and a damager touched decides for
// itself through IDamage. It also keeps its body on the layer that matches
// its puppet's state: "HeldPuppet" from the grab to the end of recovery,
// "Puppet" otherwise, "Dead" for good once the puppet broke.
//
// Invariants: _isDead and _isExploded are never cleared; a dead part never
// leaves the layer "Dead"; _isAttached is set only by its own puppet's grab.
//
// Lookups on the other side of a touch take the first component on the
// other collider's object, else on the object of the body that collider
// belongs to: a part may carry colliders on child objects (a hat, a shape
// turned along its bone), and they are as much that part as its own.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/IDraggable.h"
#include "game/core/IExplodeable.h"

namespace wf {

class Collider;
class Collision;
class GrabbingVisual;
class PuppetHandler;
class Rigidbody;
class Transform;

class DraggableProfile : public Component, public IDraggable, public IExplodeable {
public:
    static constexpr const char* HeldLayerName = "HeldPuppet";
    static constexpr const char* FreeLayerName = "Puppet";
    static constexpr const char* DeadLayerName = "Dead";

    // Designer-set.
    // Metres per second: faster than this, while its puppet is held, this
    // part breaks another puppet it touches, and its own.
    float damagingValueForOtherPuppets = 0;
    // Empty: the part cannot be grabbed.
    Ref<PuppetHandler> puppetHandler;
    Ref<GrabbingVisual> grabbingVisual;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    // IDraggable
    Enums::DragAxis GetMyDragAxis() const override { return Enums::DragAxis::All; }
    Rigidbody* Attach() override;
    void Release() override;
    void ShowAttachedRope(bool toShow, RopeType typeToShow) override;
    void OnPuppetCollisionEnter() override {}
    void OnPuppetCollisionExit() override {}

    // IExplodeable
    bool IsExploded() const override { return _isExploded; }
    void Explode(Transform* source) override;

    // Kills the puppet with a kick of its hips.
    void BreakTheRagDoll();
    // Kills the puppet with every muscle pushed (a blast from forceTransform).
    void BreakTheRagDoll(Transform* forceTransform);
    // Goes limp, then the puppet hangs under pos, keeping its world pose.
    void PlaceThePuppetAt(Transform* pos);
    void ThrowInDirection(const Vec3& direction);
    PuppetHandler* GetMyPuppet() const { return puppetHandler.Get(); }

    // Event-bus listeners.
    void CountMeAsDead(PuppetHandler* handler);
    void AdjustMyLayer(PuppetHandler* handler, bool isGrabbed);

    Rigidbody* GetMyRigidBody() const { return _myRigidBody.Get(); }
    // Metres per second. Inside a contact callback: this part's speed as the
    // contact reported it (from before the step; after it the solver has taken
    // the impact out). Elsewhere: its body's speed now. What damagers test.
    float GetSpeed() const;
    bool IsAttached() const { return _isAttached; }
    bool IsDead() const { return _isDead; }

private:
    // Moves the part's object, and the children that are shapes of the same
    // body, to the named layer.
    void MoveToLayer(const char* layerName);
    void Break(Transform* forceTransform, bool allMuscles);

    Ref<Rigidbody> _myRigidBody;
    bool _isAttached = false;
    bool _isDead = false;
    bool _isExploded = false;
    // Set while a contact callback runs: the speed it reported (m/s).
    bool _inContact = false;
    float _contactSpeed = 0;
};

} // namespace wf
