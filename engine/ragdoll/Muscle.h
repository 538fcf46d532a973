#pragma once
// One muscle of an active ragdoll: a rigid body that follows one bone of the
// animated target skeleton, joined to its parent muscle's body. The designer
// fields say what it is made of; the run-time part is the controller's
// bookkeeping and is reset whenever the controller reads the list afresh.
//
// Invariant: a muscle's parent comes before it in the list, so one pass in
// list order visits every parent before its children. The controller checks
// this when it reads the list and cuts a muscle that breaks it loose from its
// parent (logged), rather than trusting it.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"

namespace wf {

class Muscle {
public:
    // For messages and for finding muscles by name ("chest", "spine").
    std::string name;
    // The bone of the animated target skeleton this muscle follows.
    Ref<Transform> target;
    // The muscle's own body; the rendered mesh is skinned to its transform.
    Ref<Rigidbody> body;
    // Joins `body` to the parent muscle's body; empty for the root (muscle 0, at the hips).
    Ref<ConfigurableJoint> joint;
    // Position of the parent muscle in the list; -1 for the root.
    int parentIndex = -1;

    // The transform that stands for this bone in the world: the body's, or nullptr without a body.
    Transform* GetBone() const {
        Rigidbody* b = body.Get();
        return b ? &b->GetTransform() : nullptr;
    }
    // Torn loose by a disconnect: no pin, no alive drive, for good.
    bool IsDisconnected() const { return _disconnected; }

private:
    friend class ActiveRagdoll;

    // Set when the list is read: the muscle has a body (and the checks passed).
    bool _usable = false;
    // Its joint sits on its body's object, so driving it moves this muscle.
    bool _drivable = false;
    bool _disconnected = false;
    // The parent as used (-1 when the designer's index was unusable).
    int _parent = -1;
    // The muscle's object pose in its target bone's space, taken when the list
    // was read: the bone may be authored at another pose than the body.
    Vec3 _positionInTarget{0.0f};
    Quat _rotationInTarget{1.0f, 0.0f, 0.0f, 0.0f};
    // Where the pin pulled the centre of mass to at the last step (metres,
    // world), for the target's velocity; valid once `_hasPinTarget`.
    Vec3 _lastPinTarget{0.0f};
    bool _hasPinTarget = false;
    // The drive as last handed to the joint, so an unchanged drive is not
    // re-sent (a re-sent drive wakes the bodies every step).
    Quat _sentRotation{0.0f, 0.0f, 0.0f, 0.0f};
    float _sentSpring = -1.0f;
    float _sentDamper = -1.0f;
};

} // namespace wf
