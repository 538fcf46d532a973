#pragma once
// Plays an AnimatorController on the bones below its object, once a frame in
// the engine's animation phase (after tweens, before LateUpdate):
//   1. each layer's clocks advance by the frame time x speed x the state's
//      speed; a cross-fade in progress advances too; then, when no fade is
//      running, the first transition whose conditions hold is taken (the
//      layer's anyState list first, then the current state's own);
//   2. the pose is sampled (cross-fades blend the two states; later layers
//      lie over earlier ones by weight) and written to the bones' local
//      rotations and positions; a bone a state stops animating goes back to
//      the pose it had when first bound;
//   3. for each layer with ikPass, OnAnimatorIK(layer) is called on the
//      object's components; look-at goals they set then turn the head;
//   4. animation events passed this frame call their operations.
// A state entered (by Play, a transition, or enabling) is shown at its start
// time in that frame and advances from the next.
// Disabled, or stopped with StopPlayback, it writes nothing: the pose stays
// as it is and whatever else moves the bones (the ragdoll) keeps them.
// Enabling again restarts every layer's default state, unless
// keepStateOnDisable.
// Unknown trigger or state names, bone paths missing below the object and
// events nobody answers are logged once each per animator, and skipped.
// Invariant: while a controller plays, _layers has one entry per controller
// layer and each playback's state index is valid in its layer.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/LookAtIK.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/AssetRef.h"

namespace wf {

class Transform;

enum class AnimatorUpdateMode {
    Normal,      // game time: slowed and stopped by the time scale
    UnscaledTime // real time: keeps moving in slow motion and pause
};

class Animator final : public Component {
public:
    // Designer-set.
    AssetRef<AnimatorController> controller;
    float speed = 1; // playback rate of every layer, >= 0 (below 0 plays as 0)
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // The bone look-at IK turns; empty: the first bone named "head" below
    // this object. Its parent and grandparent (chest and spine on a humanoid)
    // take the body share.
    Ref<Transform> headBone;
    Vec3 headForward{0, 0, 1}; // the head bone's local axis the face looks along
    bool keepStateOnDisable = false;

    // The id of a trigger or state name, as stored in resolved controllers.
    static int StringToHash(std::string_view name);

    // A set trigger stays set until a transition uses it or it is reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);

    // Jumps to the state (no cross-fade) at normalizedTime (0 = start,
    // 1 = end of one pass). layer -1: the first layer that has the state.
    // Also resumes after StopPlayback.
    void Play(std::string_view stateName);
    void Play(std::string_view stateName, int layer, float normalizedTime = 0);
    // Same, cross-fading over durationSeconds from the current pose.
    void CrossFade(std::string_view stateName, float durationSeconds, int layer = -1, float normalizedTime = 0);
    // Freezes the animator where it is (clocks, pose, events) until the next
    // Play or CrossFade; triggers set meanwhile wait.
    void StopPlayback();
    bool IsPlaybackStopped() const { return _stopped; }

    int GetLayerCount() const;
    // Empty when there is no controller or no such layer.
    const std::string& GetCurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view stateName, int layer = 0) const;
    // Of the current state: 0 at its start, 1 after one pass; keeps growing
    // (over loops, and past the end of a state that plays once).
    float GetNormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // The first bone with that name below this object, or nullptr.
    Transform* GetBoneTransform(std::string_view boneName) const;
    // The bone look-at turns: headBone, else the bone named "head".
    Transform* GetHeadBone() const;

    // Only during OnAnimatorIK, and for that frame only: a callback that sets
    // nothing means no look-at. Weights are 0..1 (see LookAtIK).
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);
    void SetLookAtPosition(const Vec3& worldPoint);
    const LookAtIK& GetLookAt() const { return _lookAt; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    struct StatePlayback {
        int state = -1;    // index in its layer; -1: none
        double time = 0;   // seconds played since the state's start (not wrapped)
        bool fresh = true; // entered and not yet shown: its first frame stays at its start
    };
    struct LayerPlayback {
        StatePlayback current;
        StatePlayback previous; // the state fading out, while fading
        bool fading = false;
        double fadeElapsed = 0;  // seconds
        double fadeDuration = 0; // seconds, > 0 while fading
    };
    // A bone property some clip of the controller animates.
    struct Channel {
        Ref<Transform> target;
        CurveProperty property = CurveProperty::LocalRotation;
        Quat restRotation{1, 0, 0, 0};
        Vec3 restPosition{0, 0, 0};
        // Scratch of one evaluation.
        Quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0}, rotation{1, 0, 0, 0};
        Vec3 fromPosition{0, 0, 0}, toPosition{0, 0, 0}, position{0, 0, 0};
        bool inFrom = false, inTo = false;
        bool set = false;    // has a value this evaluation
        bool wasSet = false; // was written by the last evaluation
    };
    // For one clip: the channel of each curve (-1: its bone is missing).
    struct ClipBinding {
        const AnimationClip* clip = nullptr;
        std::vector<int> channels;
    };
    struct PendingEvent {
        std::shared_ptr<AnimationClip> clip;
        size_t index = 0;
    };
    struct IKRestore {
        Ref<Transform> bone;
        Quat before{1, 0, 0, 0}; // the sampled local rotation
        Quat after{1, 0, 0, 0};  // what look-at left
    };

    // One frame of the animation phase; deltaSeconds per the update mode.
    void Evaluate(float deltaSeconds);

    // Brings the playback in step with `controller`; false without one.
    bool EnsureReady();
    bool IsPlaybackCurrent() const;
    void ResetPlayback();
    const ClipBinding& BindingFor(const AnimationClip& clip);
    int ChannelFor(Transform& bone, CurveProperty property);

    void StepLayer(size_t layerIndex, double seconds);
    void Advance(const AnimatorControllerLayer& layer, StatePlayback& playback, double seconds);
    void CollectEvents(const AnimatorState& state, double from, double to, bool includeFrom);
    const AnimatorTransition* FindTransition(const AnimatorControllerLayer& layer, const StatePlayback& playback,
                                             double timeBefore) const;
    bool ConditionsHold(const AnimatorTransition& t, const AnimatorState& state, double normalizedBefore,
                        double normalizedNow) const;
    void Enter(size_t layerIndex, int state, double normalizedTime, double fadeSeconds);
    bool ResolveState(std::string_view stateName, int& layer, int& state, const char* caller);

    void SamplePose();
    void SampleState(const AnimatorState& state, double time, bool into);
    void WritePose();
    void RunIKPass();
    void RestoreIK();
    void DispatchEvents();

    bool IsTriggerKnown(int id) const;
    void SetTriggerId(int id, const std::string& shownName);
    void ResetTriggerId(int id, const std::string& shownName);
    void WarnOnce(const std::string& key, const std::string& message);
    std::string ObjectPath() const;

    std::shared_ptr<AnimatorController> _playing; // the controller _layers belong to
    bool _resetPending = true;
    bool _stopped = false;
    bool _registered = false;
    std::vector<LayerPlayback> _layers;
    std::vector<int> _triggers;      // ids set and not yet used
    std::vector<int> _knownTriggers; // ids some transition of _playing listens to
    std::vector<Channel> _channels;
    std::vector<ClipBinding> _bindings;
    std::vector<PendingEvent> _pendingEvents;
    LookAtIK _lookAt;
    bool _inIKPass = false;
    std::vector<Ref<Component>> _ikTargets; // RunIKPass's list, kept for its capacity
    std::vector<IKRestore> _ikRestore;
    mutable Ref<Transform> _foundHead;
    std::unordered_set<std::string> _warned;
};

} // namespace wf
