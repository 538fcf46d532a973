#pragma once
// Swings an object back and forth about Z between -angle and +angle, without
// end, from when it is first active (a pendulum, a hammer).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace wf {

class Transform;

class SwingMotion : public Component {
public:
    // ---- designer-set ----
    float angle = 30.0f;   // degrees either side
    float duration = 1.0f; // seconds of one swing
    Ease easeType = Ease::InOutSine;
    Ref<Transform> _objectTransform; // empty: this object

    void Start() override;
};

} // namespace wf
