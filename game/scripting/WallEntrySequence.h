#pragma once
// A character bursting through a wall: after a wait the wall breaks (burst,
// patch gone) and the character moves to where the target stood when the
// sequence began. Played when first active; disabling it stops it where it
// is, without completing.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/DesignerEvent.h"
#include "engine/tween/Tween.h"

namespace wf {

class ParticleSystem;
class Transform;

class WallEntrySequence : public Component {
public:
    // ---- designer-set ----
    float _startDelay = 0.0f; // seconds
    Ref<Transform> _characterTransform;
    Ref<Transform> _targetPosition;
    float _moveDuration = 0.0f; // seconds
    Ref<ParticleSystem> _breakingParticles; // may be empty
    Ref<GameObject> _wallPatch;
    DesignerEvent OnSequenceComplete;

    void Start() override;
    void OnDisable() override;

    void PlaySequence();
    void SetWallPatchState(bool state);
    void DisableWallPatch();

    bool IsPlaying() const { return _sequence.IsActive(); }

private:
    Sequence _sequence;
};

} // namespace wf
