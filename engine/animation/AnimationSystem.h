#pragma once
// Steps every enabled Animator once a frame, in the engine's animation phase
// (after tweens, before LateUpdate), with the frame's game time, or its real
// time for animators in UnscaledTime mode. One per engine
// (AnimationSystem::Get() or Engine::GetSystem); animators register
// themselves while enabled.
// Invariant: every registered animator is enabled on an active object, and
// appears once.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace wf {

class Animator;

class AnimationSystem final : public EngineSystem {
public:
    explicit AnimationSystem(Engine& engine) : _engine(engine) {}

    // The current engine's animation system, made on first use.
    static AnimationSystem& Get();

    void OnAnimation() override;

    // Called by the animators themselves.
    void Register(Animator& animator);
    void Unregister(Animator& animator);
    const std::vector<Animator*>& GetAnimators() const { return _animators; }

private:
    Engine& _engine;
    std::vector<Animator*> _animators;
    // This frame's animators: an event or IK callback may enable, disable or
    // destroy animators while the pass runs.
    std::vector<Ref<Animator>> _pass;
};

} // namespace wf
