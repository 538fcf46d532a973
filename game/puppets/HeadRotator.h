#pragma once
// Turns a puppet's head, through its animator's look-at IK, towards whatever
// the web holds (GrabATargetEvent), easing the look in and out: each frame
// the weight closes the frame's share (dt, clamped to 0..1) of its gap to 1
// while looking, to 0 while not. Sits on the animator's object.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace wf {

class Animator;
class CharacterExpression;
class Transform;

class HeadRotator : public Component {
public:
    // Designer-set.
    bool forceLookAt = false; // always look: at the held target, else at lookAtObject
    bool dontLook = false;    // ignore grabs
    // Replaced, when first active, by the animator on this object.
    Ref<Animator> animator;
    Ref<CharacterExpression> characterExpression; // held for designers; not read here
    // The current look target; the designer's one is the puppet's own.
    Ref<Transform> lookAtObject;

    // Run time.
    bool ikActive = false;
    float lookAtWeight = 0; // 0..1

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnAnimatorIK(int layer) override;

    // GrabATargetEvent listener.
    void SetLookAtObject(bool isGrabbed, Transform* ob);
    void AnimateViaIK(bool flag);
    void SetObjectNull();
    // Looks for `wait` seconds of game time, then looks away.
    void CompleteAnimationViaIK(float wait);

private:
    Routine CompleteAnimation_CO(float wait);

    bool _animateFlag = false;
    Ref<Transform> _curLookingTarget;
};

} // namespace wf
