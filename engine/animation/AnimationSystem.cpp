/*
 * Keeps the list of enabled animators and evaluates them once per animation phase. The pass walks
 * a copy made of checked references, since evaluating one animator can change the list or destroy
 * another.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"

namespace wf {

AnimationSystem& AnimationSystem::Get() { return Engine::Current().GetSystem<AnimationSystem>(); }

void AnimationSystem::Register(Animator& animator) {
    if (std::find(_animators.begin(), _animators.end(), &animator) == _animators.end()) _animators.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    _animators.erase(std::remove(_animators.begin(), _animators.end(), &animator), _animators.end());
}

void AnimationSystem::OnAnimation() {
    const TimeState& time = _engine.GetTime();
    _pass.assign(_animators.begin(), _animators.end());
    for (const Ref<Animator>& ref : _pass) {
        Animator* animator = ref.Get();
        // Checked at its turn, as an animator before it may have destroyed or disabled this one.
        if (!animator || !animator->IsActiveAndEnabled()) continue;
        animator->Evaluate(animator->updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime
                                                                                     : time.deltaTime);
    }
    _pass.clear();
}

} // namespace wf
