/*
 * Builds one tween sequence of wait, break, move and completion event, held in _sequence so that a
 * restart or OnDisable can kill it as a whole. Start plays it, and the reflection table also
 * offers PlaySequence and the patch methods by name.
 */
#include "game/scripting/WallEntrySequence.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"

namespace wf {

void WallEntrySequence::Start() { PlaySequence(); }

void WallEntrySequence::OnDisable() { _sequence.Kill(); }

// A replay moves the character from wherever it stands then, and does not put the wall patch back;
// SetWallPatchState(true) does that.
void WallEntrySequence::PlaySequence() {
    _sequence.Kill();
    Transform* character = _characterTransform.Get();
    // Only these two are required; without particles or a patch the sequence still runs.
    if (!character || !_targetPosition) {
        Log::Warning("'", GetGameObject().GetName(),
                     "': WallEntrySequence needs _characterTransform and _targetPosition; nothing plays");
        return;
    }
    const Vec3 destination = _targetPosition->GetPosition();
    // With _startDelay 2 and _moveDuration 3 the wall breaks at 2 seconds, the move starts right
    // after, and the event fires at 5.
    _sequence = Tweens::MakeSequence()
                    .AppendInterval(_startDelay)
                    .AppendCallback([this] {
                        if (ParticleSystem* burst = _breakingParticles.Get()) burst->Play();
                        DisableWallPatch();
                    })
                    .Append(Tweens::Move(*character, destination, _moveDuration).SetEase(Ease::Linear))
                    .OnComplete([this] {
                        if (OnSequenceComplete.HasCalls()) OnSequenceComplete.Invoke();
                    });
    _sequence.SetTarget(*this);
}

void WallEntrySequence::SetWallPatchState(bool state) {
    // Does nothing when no patch is set, which lets the sequence call it unconditionally.
    if (GameObject* patch = _wallPatch.Get()) patch->SetActive(state);
}

void WallEntrySequence::DisableWallPatch() { SetWallPatchState(false); }

} // namespace wf

WF_COMPONENT(wf::WallEntrySequence) {
    t.Field("_startDelay", &wf::WallEntrySequence::_startDelay);
    t.Field("_characterTransform", &wf::WallEntrySequence::_characterTransform);
    t.Field("_targetPosition", &wf::WallEntrySequence::_targetPosition);
    t.Field("_moveDuration", &wf::WallEntrySequence::_moveDuration);
    t.Field("_breakingParticles", &wf::WallEntrySequence::_breakingParticles);
    t.Field("_wallPatch", &wf::WallEntrySequence::_wallPatch);
    t.Field("OnSequenceComplete", &wf::WallEntrySequence::OnSequenceComplete);
    t.Method("PlaySequence", &wf::WallEntrySequence::PlaySequence);
    t.Method("SetWallPatchState", &wf::WallEntrySequence::SetWallPatchState);
    t.Method("DisableWallPatch", &wf::WallEntrySequence::DisableWallPatch);
}
