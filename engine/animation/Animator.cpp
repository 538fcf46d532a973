/*
 * Plays a controller's states on a hierarchy of transforms. Evaluate steps the layers, blends the
 * sampled clips into channels, writes those to the bones, runs the IK callbacks and last calls the
 * events passed on the way. A channel stands for one property of one bone, is shared by the clips
 * that animate it, and remembers the rest value to fall back on. Trigger and state requests first
 * go through EnsureReady, which adopts a new controller and carries out a waiting restart.
 * Callbacks may call back into the animator, so lists they could change are taken out or copied
 * before use.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

WF_ENUM(wf::AnimatorUpdateMode) {
    t.Value("Normal", wf::AnimatorUpdateMode::Normal);
    t.Value("UnscaledTime", wf::AnimatorUpdateMode::UnscaledTime);
}

WF_COMPONENT(wf::Animator) {
    t.Field("controller", &wf::Animator::controller);
    t.Field("speed", &wf::Animator::speed);
    t.Field("updateMode", &wf::Animator::updateMode);
    t.Field("headBone", &wf::Animator::headBone);
    t.Field("headForward", &wf::Animator::headForward);
    t.Field("keepStateOnDisable", &wf::Animator::keepStateOnDisable);
    // SetTrigger is overloaded; the cast picks the version taking a name, which a clip event can
    // pass as text.
    t.Method("SetTrigger", static_cast<void (wf::Animator::*)(std::string_view)>(&wf::Animator::SetTrigger));
    t.Method("ResetTrigger", static_cast<void (wf::Animator::*)(std::string_view)>(&wf::Animator::ResetTrigger));
    t.Method("Play", static_cast<void (wf::Animator::*)(std::string_view)>(&wf::Animator::Play));
    t.Method("StopPlayback", &wf::Animator::StopPlayback);
}

namespace wf {
namespace {

// A frame that spans more loops of a clip than this (a tiny clip at a high
// speed) fires the events of the last few loops only, not hundreds at once.
constexpr double MaxEventLoopsPerFrame = 4;

// GetCurrentStateName returns a reference, so its answer for a layer that does not exist has to
// outlive the call.
const std::string EmptyName;

// Goes depth first, a child before its own descendants, so among bones of the same name the first
// on that walk wins. `root` itself is not compared.
Transform* FindBelow(const Transform& root, std::string_view name) {
    for (Transform* child : root.GetChildren()) {
        if (child->GetGameObject().GetName() == name) return child;
        if (Transform* t = FindBelow(*child, name)) return t;
    }
    return nullptr;
}

// `bone` when it is strictly below `root` (the animated object itself is
// never turned by look-at).
Transform* BodyBone(Transform* bone, const Transform& root) {
    return bone && bone != &root && bone->IsChildOf(root) ? bone : nullptr;
}

// Keeps NaN and infinity out of the playback times, where they would stay for good once added.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Built in steps: GCC 12 at -O3 warns falsely (-Wrestrict) on "\"" + s.
std::string Quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

} // namespace

int Animator::StringToHash(std::string_view name) {
    // FNV-1a, 32 bits: stable across runs and platforms, so ids may be stored.
    uint32_t h = 2166136261u;
    // Taken as unsigned char so that bytes above 127 hash alike whether or not char is signed.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // The top bit becomes the sign, so a valid id may be negative.
    return static_cast<int>(h);
}

// ---- lifecycle ---------------------------------------------------------------

void Animator::OnEnable() {
    AnimationSystem::Get().Register(*this);
    _registered = true;
    // Just marked here: the restart happens in the next EnsureReady, which also sees a controller
    // assigned after enabling.
    if (!keepStateOnDisable) _resetPending = true;
}

void Animator::OnDisable() {
    if (!_registered) return;
    _registered = false;
    // Looks the system up without creating it; Get() would make one just to leave it.
    if (Engine* engine = Engine::TryCurrent())
        if (AnimationSystem* system = engine->FindSystem<AnimationSystem>()) system->Unregister(*this);
}

// Brings playback in line with `controller` and says whether there is one to play. Callers run it
// before their own change, so that a restart done here cannot wipe that change out.
bool Animator::EnsureReady() {
    AnimatorController* c = controller.Get();
    if (!c) {
        // The channels are kept: they hold the rest poses, which cannot be taken again from bones
        // that are already posed.
        if (_playing) {
            _playing.reset();
            _layers.clear();
            _bindings.clear();
            _knownTriggers.clear();
        }
        return false;
    }
    // `_playing` shares ownership, so the old controller stays alive until the swap is noticed
    // here. Bindings are found by clip address and triggers checked by id, so both are rebuilt for
    // the new one.
    if (_playing.get() != c) {
        _playing = controller.Shared();
        _bindings.clear();
        _knownTriggers = c->GetTriggerIds();
        _resetPending = true;
        for (const AnimatorControllerLayer& layer : c->layers) {
            WF_ASSERT(layer.resolved, "controller layers are resolved before they play");
            // Every clip binds now, so that all rest poses are taken from the
            // same, unanimated moment.
            for (const AnimatorState& state : layer.states)
                if (state.clip) BindingFor(*state.clip);
        }
    }
    // Asked for by a new controller or by enabling; both together still make one restart.
    if (_resetPending) {
        ResetPlayback();
        _resetPending = false;
    }
    return true;
}

// Lets the const queries notice a waiting swap or restart, during which `_layers` may not match
// the controller's layers.
bool Animator::IsPlaybackCurrent() const {
    return _playing && _playing.get() == controller.Get() && !_resetPending && _layers.size() == _playing->layers.size();
}

// Each layer starts its default state fresh, so that events at time 0 fire. Triggers, uncalled
// events and an earlier stop are dropped.
void Animator::ResetPlayback() {
    _layers.assign(_playing->layers.size(), LayerPlayback{});
    for (size_t i = 0; i < _layers.size(); ++i)
        _layers[i].current = StatePlayback{_playing->layers[i].defaultStateIndex, 0.0, true};
    _triggers.clear();
    _pendingEvents.clear();
    _stopped = false;
}

// ---- bindings ----------------------------------------------------------------

int Animator::ChannelFor(Transform& bone, CurveProperty property) {
    // Clips that move the same property of a bone share one channel, so that states and layers can
    // be blended there.
    for (size_t i = 0; i < _channels.size(); ++i)
        if (_channels[i].target.Get() == &bone && _channels[i].property == property) return static_cast<int>(i);
    Channel ch;
    ch.target.Reset(&bone);
    ch.property = property;
    // The rest pose is what the bone holds when first bound; later clips for it reuse this instead
    // of reading an animated pose.
    ch.restRotation = bone.GetLocalRotation();
    ch.restPosition = bone.GetLocalPosition();
    _channels.push_back(ch);
    // An index stays valid when a later push_back moves the channels.
    return static_cast<int>(_channels.size() - 1);
}

// The returned reference points into `_bindings` and holds until another binding is added.
const Animator::ClipBinding& Animator::BindingFor(const AnimationClip& clip) {
    for (const ClipBinding& b : _bindings)
        if (b.clip == &clip) return b;
    clip.WarnAboutProblemsOnce();
    ClipBinding binding;
    binding.clip = &clip;
    for (const AnimationCurve& curve : clip.curves) {
        Transform* bone = curve.path.empty() ? &GetTransform() : GetTransform().Find(curve.path);
        if (!bone) {
            WarnOnce("path:" + clip.Describe() + ":" + curve.path,
                     "clip " + clip.Describe() + " animates \"" + curve.path +
                         "\", which is not below this object; that curve is skipped");
            // The placeholder keeps `binding.channels` in step with `clip.curves`, as SampleState
            // uses one index for both.
            binding.channels.push_back(-1);
            continue;
        }
        binding.channels.push_back(ChannelFor(*bone, curve.property));
    }
    _bindings.push_back(std::move(binding));
    return _bindings.back();
}

// ---- the frame ---------------------------------------------------------------

void Animator::Evaluate(float deltaSeconds) {
    // The order below matters: last frame's look-at is undone before sampling, IK turns the pose
    // just written, and events come last, so that handlers see the finished pose and may change
    // states without disturbing the step.
    if (!EnsureReady() || _stopped) return;
    RestoreIK();
    // Negative and non-finite values count as 0, so such a speed holds the states where they are.
    const double seconds = static_cast<double>(std::max(0.0f, Finite(deltaSeconds, 0))) *
                           static_cast<double>(std::max(0.0f, Finite(speed, 0)));
    for (size_t i = 0; i < _layers.size(); ++i) StepLayer(i, seconds);
    SamplePose();
    WritePose();
    RunIKPass();
    DispatchEvents();
}

// Moves the current state, moves and perhaps ends the fade, then looks for a transition. At most
// one is taken per layer and frame.
void Animator::StepLayer(size_t layerIndex, double seconds) {
    const AnimatorControllerLayer& layer = _playing->layers[layerIndex];
    LayerPlayback& lp = _layers[layerIndex];
    // FindTransition needs both ends of the step to tell whether an exit time was passed.
    const double before = lp.current.time;
    // A fade begun outside the frame (CrossFade) starts from weight 0 too.
    const bool entering = lp.current.fresh;
    Advance(layer, lp.current, seconds);
    // The state being left plays on while it fades out, and its events still fire.
    if (lp.fading) {
        Advance(layer, lp.previous, seconds);
        if (!entering) lp.fadeElapsed += seconds;
        if (lp.fadeElapsed >= lp.fadeDuration) {
            lp.fading = false;
            lp.previous = StatePlayback{};
        }
    }
    // Transitions wait for a running fade, and their triggers stay set meanwhile. A fade that
    // ended just above no longer blocks, so the next one can start in the same frame.
    if (!lp.fading)
        if (const AnimatorTransition* t = FindTransition(layer, lp.current, before)) {
            // The first layer to take a trigger uses it up; layers stepped after it do not see it.
            if (t->HasTrigger()) _triggers.erase(std::remove(_triggers.begin(), _triggers.end(), t->triggerId), _triggers.end());
            Enter(layerIndex, t->destinationIndex, t->offset, t->duration);
        }
    // A state entered just now shows its start this frame, events included.
    if (lp.current.fresh) Advance(layer, lp.current, 0);
}

// The time is not wrapped: it counts on over the loops, and WrapTime folds it for sampling.
void Animator::Advance(const AnimatorControllerLayer& layer, StatePlayback& playback, double seconds) {
    WF_ASSERT(playback.state >= 0 && static_cast<size_t>(playback.state) < layer.states.size(),
              "a playing state belongs to its layer");
    const AnimatorState& state = layer.states[static_cast<size_t>(playback.state)];
    // A fresh state stays at its start for this step and fires the events lying exactly there;
    // `seconds` is not added.
    if (playback.fresh) {
        playback.fresh = false;
        CollectEvents(state, playback.time, playback.time, true);
        return;
    }
    const double from = playback.time;
    playback.time += seconds * static_cast<double>(state.speed);
    // A state that stands still or runs backwards collects no events.
    if (playback.time > from) CollectEvents(state, from, playback.time, false);
}

// The span is open at `from` and closed at `to`, so an event on the border of two frames fires in
// the first and not again. `includeFrom` closes the start as well, for a state just entered.
void Animator::CollectEvents(const AnimatorState& state, double from, double to, bool includeFrom) {
    const std::shared_ptr<AnimationClip>& clip = state.clip.Shared();
    if (!clip || clip->events.empty()) return;
    const double length = clip->GetLength();
    const bool looping = state.IsLooping() && length > 0;
    // With a 0.5 s clip and a step from 0 to 5 s, the span shrinks to 3 to 5 s, its last four
    // loops.
    if (looping && to - from > MaxEventLoopsPerFrame * length) {
        from = to - MaxEventLoopsPerFrame * length;
        includeFrom = false;
    }
    struct Hit {
        double at;
        size_t index;
    };
    std::vector<Hit> hits;
    auto passes = [&](double at) { return (at > from || (includeFrom && at >= from)) && at <= to; };
    for (size_t i = 0; i < clip->events.size(); ++i) {
        const double te = clip->events[i].time;
        if (length > 0 && te > length) continue; // never reached; the clip warned
        if (!looping) {
            if (passes(te)) hits.push_back({te, i});
            continue;
        }
        // `k` counts loops. With length 2, an event at 0.5 and a span from 3.9 to 4.6, it starts
        // at floor(3.4 / 2) = 1: 2.5 lies before the span, 4.5 is a hit and 6.5 ends the search.
        for (double k = std::max(0.0, std::floor((from - te) / length));; k += 1) {
            const double at = te + k * length;
            if (at > to) break;
            if (passes(at)) hits.push_back({at, i});
        }
    }
    // Hits were gathered event by event, so they need sorting by time; the stable sort keeps the
    // clip's order for events at the same moment.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.at < b.at; });
    // Shares ownership of the clip, so the event can still be read if a callback drops the
    // controller before the dispatch.
    for (const Hit& h : hits) _pendingEvents.push_back({clip, h.index});
}

// Transitions from any state are tried before the state's own, and within a list the first that
// holds wins.
const AnimatorTransition* Animator::FindTransition(const AnimatorControllerLayer& layer, const StatePlayback& playback,
                                                   double timeBefore) const {
    const AnimatorState& state = layer.states[static_cast<size_t>(playback.state)];
    const double length = state.GetLength();
    // Passes played before and after this step, not wrapped: 1.25 is a quarter into the second
    // pass.
    const double n0 = timeBefore / length, n1 = playback.time / length;
    for (const AnimatorTransition& t : layer.anyState) {
        if (t.destinationIndex == playback.state && !t.canTransitionToSelf) continue;
        if (ConditionsHold(t, state, n0, n1)) return &t;
    }
    for (const AnimatorTransition& t : state.transitions)
        if (ConditionsHold(t, state, n0, n1)) return &t;
    return nullptr;
}

// A trigger and an exit time must both hold when both are given; with neither, the transition is
// taken at the first chance.
bool Animator::ConditionsHold(const AnimatorTransition& t, const AnimatorState& state, double n0, double n1) const {
    if (t.HasTrigger() && std::find(_triggers.begin(), _triggers.end(), t.triggerId) == _triggers.end()) return false;
    if (!t.HasExitTime()) return true;
    const double e = t.exitTime;
    if (state.IsLooping() && e < 1) {
        // On a loop an exit time below 1 comes round every pass: it holds in
        // the frame that passes it.
        const double pass = std::floor(n1 - e);
        // With e = 0.75 and a step from 1.6 to 1.8, pass is floor(1.05) = 1, and 1.75 lies after
        // 1.6, so it holds. From 1.8 to 1.9 the result is 1.75 again, already behind. A negative
        // pass means the exit time has not come up yet.
        return pass >= 0 && pass + e > n0;
    }
    // Holds from the exit time on, not just in the frame that passes it, so a trigger set later
    // still works.
    return n1 >= e;
}

// At most two states blend: a fade begun during another one leaves from the current state and
// drops the older one.
void Animator::Enter(size_t layerIndex, int state, double normalizedTime, double fadeSeconds) {
    LayerPlayback& lp = _layers[layerIndex];
    const AnimatorState& s = _playing->layers[layerIndex].states[static_cast<size_t>(state)];
    if (fadeSeconds > 0) {
        lp.previous = lp.current;
        // The state left behind should move on during the fade; still fresh, it would spend a step
        // on its start.
        lp.previous.fresh = false;
        lp.fading = true;
        lp.fadeElapsed = 0;
        lp.fadeDuration = fadeSeconds;
    } else {
        lp.fading = false;
        lp.previous = StatePlayback{};
    }
    const double n = std::isfinite(normalizedTime) ? std::max(0.0, normalizedTime) : 0.0;
    // The start is a share of the state's length: 0.5 of 3 s is 1.5 s. Values above 1 are kept, so
    // 1.25 on a loop begins in the second pass.
    lp.current = StatePlayback{state, n * s.GetLength(), true};
}

// ---- pose --------------------------------------------------------------------

void Animator::SampleState(const AnimatorState& state, double time, bool into) {
    // `into` picks the side of the blend: true for the state being entered, false for the one
    // being left. Without a clip nothing is marked, and SamplePose then uses rest for that side.
    if (!state.clip) return;
    const AnimationClip& clip = *state.clip;
    const ClipBinding& binding = BindingFor(clip);
    const float t = clip.WrapTime(time, state.IsLooping());
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const int index = binding.channels[i];
        if (index < 0) continue;
        Channel& ch = _channels[static_cast<size_t>(index)];
        const AnimationCurve& curve = clip.curves[i];
        if (curve.property == CurveProperty::LocalRotation) {
            (into ? ch.toRotation : ch.fromRotation) = curve.SampleRotation(t);
        } else {
            (into ? ch.toPosition : ch.fromPosition) = curve.SamplePosition(t);
        }
        (into ? ch.inTo : ch.inFrom) = true;
    }
}

// Builds the pose in the channels without touching a bone, laying each layer over the result of
// those before it.
void Animator::SamplePose() {
    for (Channel& ch : _channels) ch.set = false;
    for (size_t i = 0; i < _layers.size(); ++i) {
        const AnimatorControllerLayer& layer = _playing->layers[i];
        const LayerPlayback& lp = _layers[i];
        // The first layer has nothing below it to blend with, so its weight is not read.
        const float layerWeight = i == 0 ? 1.0f : std::clamp(layer.weight, 0.0f, 1.0f);
        // The negated test also skips a NaN weight, which clamp lets through.
        if (!(layerWeight > 0)) continue;
        for (Channel& ch : _channels) ch.inFrom = ch.inTo = false;
        if (lp.fading) SampleState(layer.states[static_cast<size_t>(lp.previous.state)], lp.previous.time, false);
        SampleState(layer.states[static_cast<size_t>(lp.current.state)], lp.current.time, true);
        // Enter sets `fading` only with a duration above zero, so the division holds. 0.1 s into a
        // fade of 0.4 s gives 0.25.
        const float w = lp.fading ? static_cast<float>(std::clamp(lp.fadeElapsed / lp.fadeDuration, 0.0, 1.0)) : 1.0f;
        for (Channel& ch : _channels) {
            // A bone this layer does not animate keeps what the layers below gave it.
            if (!ch.inFrom && !ch.inTo) continue;
            // A side that does not animate this bone holds it at rest.
            if (ch.property == CurveProperty::LocalRotation) {
                const Quat& from = ch.inFrom ? ch.fromRotation : ch.restRotation;
                const Quat& to = ch.inTo ? ch.toRotation : ch.restRotation;
                const Quat v = w >= 1 ? to : glm::normalize(glm::slerp(from, to, w));
                const Quat& base = ch.set ? ch.rotation : ch.restRotation;
                ch.rotation = layerWeight >= 1 ? v : glm::normalize(glm::slerp(base, v, layerWeight));
            } else {
                const Vec3& from = ch.inFrom ? ch.fromPosition : ch.restPosition;
                const Vec3& to = ch.inTo ? ch.toPosition : ch.restPosition;
                const Vec3 v = w >= 1 ? to : glm::mix(from, to, w);
                // The base is the lower layers' result, or rest if they left none. Over a y of 0,
                // a y of 2 at layer weight 0.5 gives 1.
                const Vec3& base = ch.set ? ch.position : ch.restPosition;
                ch.position = layerWeight >= 1 ? v : glm::mix(base, v, layerWeight);
            }
            ch.set = true;
        }
    }
}

void Animator::WritePose() {
    for (Channel& ch : _channels) {
        Transform* bone = ch.target.Get();
        // A channel driven last frame but not this one is put back to rest once; after that the
        // bone is left to other code.
        if (bone && (ch.set || ch.wasSet)) {
            if (ch.property == CurveProperty::LocalRotation) {
                const Quat& q = ch.set ? ch.rotation : ch.restRotation;
                if (bone->GetLocalRotation() != q) bone->SetLocalRotation(q);
            } else {
                const Vec3& p = ch.set ? ch.position : ch.restPosition;
                if (bone->GetLocalPosition() != p) bone->SetLocalPosition(p);
            }
        }
        ch.wasSet = ch.set;
    }
}

// ---- IK ----------------------------------------------------------------------

void Animator::RestoreIK() {
    // Look-at turns the sampled pose; bones no clip animates would otherwise
    // keep last frame's turn and add this frame's to it.
    for (auto it = _ikRestore.rbegin(); it != _ikRestore.rend(); ++it)
        if (Transform* bone = it->bone.Get(); bone && bone->GetLocalRotation() == it->after)
            bone->SetLocalRotation(it->before);
    // A bone turned by something else since then was left alone above; its entry goes too, as
    // RunIKPass records anew.
    _ikRestore.clear();
}

// Calls OnAnimatorIK for each layer with an IK pass, then applies the look-at that was asked for.
// Requests last one frame, being cleared here first.
void Animator::RunIKPass() {
    _lookAt.Reset();
    bool any = false;
    // The list of whom to call is kept from frame to frame, so that a pass
    // allocates nothing; taken out while in use, so that a pass a callback
    // starts works on a list of its own.
    std::vector<Ref<Component>> targets = std::move(_ikTargets);
    for (size_t i = 0; i < _playing->layers.size(); ++i) {
        if (!_playing->layers[i].ikPass) continue;
        any = true;
        // Listed anew for each layer, as callbacks of an earlier one may have added or removed
        // components.
        targets.clear();
        for (const auto& c : GetGameObject().GetAllComponents()) targets.emplace_back(c.get());
        // SetLookAtWeight and SetLookAtPosition are accepted while this is set.
        _inIKPass = true;
        for (const Ref<Component>& ref : targets) {
            Component* c = ref.Get();
            // Checked at its turn, since a callback before it may have destroyed or disabled the
            // component.
            if (!c || c == this || c->IsDestroyPending() || !c->IsActiveAndEnabled()) continue;
            c->OnAnimatorIK(static_cast<int>(i));
        }
        _inIKPass = false;
        // A callback may have swapped the controller or torn the object down.
        if (!IsPlaybackCurrent()) return;
    }
    targets.clear();
    _ikTargets = std::move(targets);
    if (!any || !_lookAt.IsActive()) return;
    Transform* head = GetHeadBone();
    if (!head) {
        WarnOnce("head", "look-at was asked for, but there is no headBone and no bone named \"head\" below this object");
        return;
    }
    // Chest and spine are the head's parent and grandparent, whatever their names, and null where
    // that would be this object or something above it.
    Transform* chest = BodyBone(head->GetParent(), GetTransform());
    Transform* spine = chest ? BodyBone(chest->GetParent(), GetTransform()) : nullptr;
    Transform* bones[3] = {spine, chest, head};
    Quat before[3] = {Quat(1, 0, 0, 0), Quat(1, 0, 0, 0), Quat(1, 0, 0, 0)};
    for (int b = 0; b < 3; ++b)
        if (bones[b]) before[b] = bones[b]->GetLocalRotation();
    _lookAt.Apply(*head, headForward, chest, spine);
    // Only bones that turned are recorded, with their rotation before and after, so that RestoreIK
    // can undo the turn next frame.
    for (int b = 0; b < 3; ++b)
        if (bones[b] && bones[b]->GetLocalRotation() != before[b])
            _ikRestore.push_back({Ref<Transform>(bones[b]), before[b], bones[b]->GetLocalRotation()});
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
    // Both look-at setters share one warning key, so calling the pair at the wrong time logs once.
    if (!_inIKPass) {
        WarnOnce("lookat", "SetLookAtWeight and SetLookAtPosition only count inside OnAnimatorIK; ignored");
        return;
    }
    _lookAt.SetWeights(weight, bodyWeight, headWeight, eyesWeight, clampWeight);
}

void Animator::SetLookAtPosition(const Vec3& worldPoint) {
    if (!_inIKPass) {
        WarnOnce("lookat", "SetLookAtWeight and SetLookAtPosition only count inside OnAnimatorIK; ignored");
        return;
    }
    _lookAt.SetPosition(worldPoint);
}

// An assigned headBone wins, then the bone found earlier if it is still below this object under
// the same name, then a new search. A failed search stores null, so the next call searches again.
Transform* Animator::GetHeadBone() const {
    if (Transform* t = headBone.Get()) return t;
    if (Transform* t = _foundHead.Get(); t && t->IsChildOf(GetTransform()) && t->GetGameObject().GetName() == "head")
        return t;
    Transform* found = GetBoneTransform("head");
    _foundHead.Reset(found);
    return found;
}

Transform* Animator::GetBoneTransform(std::string_view boneName) const { return FindBelow(GetTransform(), boneName); }

// ---- events ------------------------------------------------------------------

void Animator::DispatchEvents() {
    if (_pendingEvents.empty()) return;
    std::vector<PendingEvent> events;
    // Taken out first: a handler may restart or step this animator, which clears or adds to
    // `_pendingEvents`.
    events.swap(_pendingEvents);
    std::vector<Ref<Component>> targets;
    for (const auto& c : GetGameObject().GetAllComponents()) targets.emplace_back(c.get());
    for (const PendingEvent& pending : events) {
        const AnimationEvent& e = pending.clip->events[pending.index];
        bool answered = false;
        for (const Ref<Component>& ref : targets) {
            Component* c = ref.Get();
            // Checked for each event, as an earlier handler may have destroyed the component.
            // Unlike in RunIKPass, disabled components are called too.
            if (!c || c->IsDestroyPending()) continue;
            const TypeInfo* type = TypeRegistry::Instance().TypeOf(*c);
            const MethodInfo* method = type ? type->FindMethod(e.function) : nullptr;
            if (!method) continue;
            // Set before the call is tried, so an argument that does not fit is not also reported
            // as a missing operation.
            answered = true;
            MethodArgument argument;
            std::string error;
            // If the argument cannot be converted, the call is not tried. The key names clip,
            // event and type, so each such pairing is reported once.
            if (!e.ArgumentFor(method->argument, argument, error) ||
                !TypeRegistry::Call(*c, e.function, argument, error))
                WarnOnce("call:" + pending.clip->Describe() + ":" + std::to_string(pending.index) + ":" + type->GetName(),
                         "clip " + pending.clip->Describe() + " event " + std::to_string(pending.index) + " (\"" +
                             e.function + "\" at " + std::to_string(e.time) + " s) cannot call " + type->GetName() +
                             "." + e.function + ": " + error);
        }
        if (!answered)
            WarnOnce("event:" + e.function, "clip " + pending.clip->Describe() + " calls \"" + e.function +
                                                "\", but no component of this object has that operation");
    }
}

// ---- triggers and states -----------------------------------------------------

bool Animator::IsTriggerKnown(int id) const {
    return std::find(_knownTriggers.begin(), _knownTriggers.end(), id) != _knownTriggers.end();
}

// EnsureReady has to run before the trigger is stored, since a waiting restart clears `_triggers`.
// That way a trigger set right after enabling survives to the first frame.
void Animator::SetTriggerId(int id, const std::string& shownName) {
    if (!EnsureReady()) {
        WarnOnce("trigger:" + shownName, "SetTrigger(" + shownName + "): there is no controller");
        return;
    }
    if (!IsTriggerKnown(id)) {
        WarnOnce("trigger:" + shownName,
                 "SetTrigger(" + shownName + "): controller " + _playing->Describe() + " has no such trigger");
        return;
    }
    // A trigger is set or not, without a count: setting it twice before it is used equals setting
    // it once.
    if (std::find(_triggers.begin(), _triggers.end(), id) == _triggers.end()) _triggers.push_back(id);
}

void Animator::ResetTriggerId(int id, const std::string& shownName) {
    if (!EnsureReady()) {
        WarnOnce("trigger:" + shownName, "ResetTrigger(" + shownName + "): there is no controller");
        return;
    }
    if (!IsTriggerKnown(id)) {
        WarnOnce("trigger:" + shownName,
                 "ResetTrigger(" + shownName + "): controller " + _playing->Describe() + " has no such trigger");
        return;
    }
    // Resetting a trigger that is not set does nothing.
    _triggers.erase(std::remove(_triggers.begin(), _triggers.end(), id), _triggers.end());
}

void Animator::SetTrigger(std::string_view name) { SetTriggerId(StringToHash(name), Quoted(name)); }
void Animator::SetTrigger(int id) { SetTriggerId(id, "id " + std::to_string(id)); }
void Animator::ResetTrigger(std::string_view name) { ResetTriggerId(StringToHash(name), Quoted(name)); }
void Animator::ResetTrigger(int id) { ResetTriggerId(id, "id " + std::to_string(id)); }

// `layer` goes in as a request and comes out as the place: -1 is replaced by the first layer that
// has the state. The caller's name is there for the warnings.
bool Animator::ResolveState(std::string_view stateName, int& layer, int& state, const char* caller) {
    const std::string call = std::string(caller) + "(\"" + std::string(stateName) + "\")";
    if (!EnsureReady()) {
        WarnOnce("state:" + std::string(stateName), call + ": there is no controller");
        return false;
    }
    const int layerCount = static_cast<int>(_playing->layers.size());
    if (layer < -1 || layer >= layerCount) {
        WarnOnce("layer:" + std::to_string(layer),
                 call + ": controller " + _playing->Describe() + " has no layer " + std::to_string(layer));
        return false;
    }
    // For -1 this runs from 0 up to the layer count; for layer 2 it looks at 2 alone.
    for (int i = layer < 0 ? 0 : layer; i < (layer < 0 ? layerCount : layer + 1); ++i) {
        state = _playing->layers[static_cast<size_t>(i)].FindState(stateName);
        if (state >= 0) {
            layer = i;
            return true;
        }
    }
    WarnOnce("state:" + std::string(stateName),
             call + ": controller " + _playing->Describe() + " has no such state" +
                 (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
    return false;
}

void Animator::Play(std::string_view stateName) { Play(stateName, -1, 0); }

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int state = -1;
    if (!ResolveState(stateName, layer, state, "Play")) return;
    // A fade of 0 cuts straight to the state and ends any fade in progress on that layer.
    Enter(static_cast<size_t>(layer), state, normalizedTime, 0);
    _stopped = false;
}

void Animator::CrossFade(std::string_view stateName, float durationSeconds, int layer, float normalizedTime) {
    int state = -1;
    if (!ResolveState(stateName, layer, state, "CrossFade")) return;
    // A negative or non-finite duration turns into a cut.
    Enter(static_cast<size_t>(layer), state, normalizedTime, std::max(0.0f, Finite(durationSeconds, 0)));
    _stopped = false;
}

// Evaluate now returns early, so the bones keep their last pose, look-at included. Play, CrossFade
// or a restart resumes; a trigger is stored but does not.
void Animator::StopPlayback() { _stopped = true; }

// ---- queries -----------------------------------------------------------------

int Animator::GetLayerCount() const {
    // Asks the assigned controller rather than `_playing`, so it answers before the first frame
    // too.
    const AnimatorController* c = controller.Get();
    return c ? static_cast<int>(c->layers.size()) : 0;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
    const AnimatorController* c = controller.Get();
    if (!c || layer < 0 || layer >= static_cast<int>(c->layers.size())) return EmptyName;
    const AnimatorControllerLayer& l = c->layers[static_cast<size_t>(layer)];
    // Not started yet (or about to restart): what it will play is its default.
    const int state = IsPlaybackCurrent() ? _layers[static_cast<size_t>(layer)].current.state : l.defaultStateIndex;
    return l.states[static_cast<size_t>(state)].name;
}

bool Animator::IsInState(std::string_view stateName, int layer) const {
    const AnimatorController* c = controller.Get();
    // The range is tested here as well, because GetCurrentStateName gives an empty name for a bad
    // layer, which would match an empty `stateName`.
    return c && layer >= 0 && layer < static_cast<int>(c->layers.size()) && GetCurrentStateName(layer) == stateName;
}

// Counts whole passes: 2.5 on a loop is the middle of the third. It is 0 while a restart is
// waiting.
float Animator::GetNormalizedTime(int layer) const {
    if (!IsPlaybackCurrent() || layer < 0 || layer >= static_cast<int>(_layers.size())) return 0;
    const StatePlayback& p = _layers[static_cast<size_t>(layer)].current;
    return static_cast<float>(p.time / _playing->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)].GetLength());
}

bool Animator::IsInTransition(int layer) const {
    return IsPlaybackCurrent() && layer >= 0 && layer < static_cast<int>(_layers.size()) &&
           _layers[static_cast<size_t>(layer)].fading;
}

// ---- messages ----------------------------------------------------------------

std::string Animator::ObjectPath() const {
    // Each parent is put in front on the way up, so the path reads from the root down to this
    // object.
    std::string path = GetGameObject().GetName();
    for (const Transform* p = GetTransform().GetParent(); p; p = p->GetParent())
        path = p->GetGameObject().GetName() + "/" + path;
    return path;
}

void Animator::WarnOnce(const std::string& key, const std::string& message) {
    // insert tells whether the key is new. The set is kept per animator and survives a restart, so
    // a problem met every frame is logged once.
    if (!_warned.insert(key).second) return;
    Log::Warning("Animator on \"", ObjectPath(), "\": ", message);
}

} // namespace wf
