#pragma once
// The look-at goal of one IK pass: how far, and with which bones, a head
// turns towards a world point. The animator collects it from the
// OnAnimatorIK callbacks and applies it to the sampled pose.
// The turn is the shortest arc from the head's sampled forward to the
// direction of the target, limited to GetMaxAngleDegrees() and scaled by
// `weight`; the chest and spine (the head's parent and grandparent) take the
// `bodyWeight` share of it and the head `headWeight` of the rest. So with the
// defaults (body 0, head 1) the head's forward ends `weight` of the way to
// the target, unless the clamp stops it first.
// Invariant: SetWeights keeps every weight within 0..1.
#include "engine/core/Math.h"

namespace wf {

class Transform;

class LookAtIK {
public:
    float weight = 0;         // 0..1: share of the turn towards the target
    float bodyWeight = 0;     // 0..1: share of the turn taken by the chest and spine
    float headWeight = 1;     // 0..1: share of the remaining turn taken by the head
    // 0..1. No rig of the game has eye bones (the characters' eyes are part of
    // their head mesh and turn with it), so this is kept for callers only.
    float eyesWeight = 0;
    float clampWeight = 0.5f; // 0..1: 0 turns freely, 0.5 up to 90 degrees, 1 not at all
    Vec3 position{0, 0, 0};   // world point to look at
    bool hasPosition = false;

    // Back to no look-at (weight 0, no target), as at the start of each pass.
    void Reset();
    // Values outside 0..1 are clamped into it.
    void SetWeights(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);
    void SetPosition(const Vec3& worldPoint);

    bool IsActive() const { return weight > 0 && hasPosition; }
    float GetMaxAngleDegrees() const { return 180.0f * (1.0f - clampWeight); }

    // Turns `head` (whose local `headForward` axis is where it looks) and the
    // optional body bones towards the target. Does nothing when inactive or
    // when the target sits on the head.
    void Apply(Transform& head, const Vec3& headForward, Transform* chest, Transform* spine) const;
};

} // namespace wf
