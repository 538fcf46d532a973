#pragma once
// Tweens one blend shape of a mesh to a weight on demand, over `delay`
// seconds of game time. A later call does not stop an earlier tween: both
// write, the later one last.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class SkinnedMeshRenderer;

class AdjustBlendShape : public Component {
public:
    // Designer-set.
    Ref<SkinnedMeshRenderer> skinnedMeshRenderer;
    int usingIndex = 0;
    float delay = 0; // seconds

    // value: the blend-shape weight, 0..100.
    void AdjustTheWeightTo(float value);
};

} // namespace wf
