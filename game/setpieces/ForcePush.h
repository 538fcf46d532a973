#pragma once
// A tweened shove of an object and its way back: after _startDelay the
// object moves to _endPosition (local) while turning by _rotationPunch
// (world axes, on top of its rotation); at the end _onComplete runs and the
// object tweens back to the pose stored at the start or by Initialize().
// At most one push runs: a new one replaces it from the current pose, and
// the replaced push's _onComplete never fires.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/DesignerEvent.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace wf {

class Transform;

class ForcePush : public Component {
public:
    // Designer-set.
    Ref<Transform> _objectTransform;
    Vec3 _endPosition{0.0f};  // local position, metres
    Vec3 _rotationPunch{0.0f}; // Euler degrees, added about the world axes
    float _startDelay = 0;      // seconds
    float _pushMoveDuration = 0;
    float _pushRotateDuration = 0;
    float _resetDuration = 0;
    Ease _pushEase = DefaultEase;
    Ease _resetEase = DefaultEase;
    DesignerEvent _onComplete;

    void Start() override;
    void OnDestroy() override;

    void Initialize();
    void PushObject();
    void ResetToOriginalTransform();
    void KillAllSequence();

    bool IsPushing() const { return _pushSequence.IsActive(); }

private:
    Vec3 _originalPosition{0.0f};
    Quat _originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Sequence _pushSequence;
};

} // namespace wf
