#include "engine/ragdoll/ActiveRagdoll.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Prefetch.h"

namespace wf {
namespace {

// A bone faster than this (metres per second) was teleported, not animated:
// its jump must not kick the body it pins.
constexpr float TeleportSpeed = 20.0f;

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float NonNegative(float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; }

} // namespace

void ActiveRagdoll::SetPinWeight(float weight) {
    if (!std::isfinite(weight)) {
        Log::Warning("ragdoll '", GetGameObject().GetName(), "': pin weight ", weight, " is not a number; kept at ",
                     pinWeight);
        return;
    }
    pinWeight = std::clamp(weight, 0.0f, 1.0f);
}

void ActiveRagdoll::SetStateBlendTime(float seconds) {
    if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
        Log::Warning("ragdoll '", GetGameObject().GetName(), "': state blend time ", seconds,
                     " s is not a time; using 0 (switch at once)");
        seconds = 0.0f;
    }
    stateBlendTime = seconds;
}

int ActiveRagdoll::FindMuscle(std::string_view muscleName) const {
    for (size_t i = 0; i < muscles.size(); ++i)
        if (muscles[i].name == muscleName) return static_cast<int>(i);
    return -1;
}

void ActiveRagdoll::Start() { EnsureRead(); }

void ActiveRagdoll::EnsureRead() {
    if (!_read || muscles.size() != _readCount) ReadMuscles();
}

void ActiveRagdoll::ReadMuscles() {
    const std::string& owner = GetGameObject().GetName();
    for (size_t i = 0; i < muscles.size(); ++i) {
        Muscle& m = muscles[i];
        m._usable = false;
        m._drivable = false;
        m._parent = -1;
        m._hasPinTarget = false;
        m._sentSpring = m._sentDamper = -1.0f;
        m._sentRotation = Quat(0.0f, 0.0f, 0.0f, 0.0f);
        Rigidbody* body = m.body.Get();
        if (!body) {
            Log::Warning("ragdoll '", owner, "': muscle ", i, " ('", m.name, "') has no body; it is left out");
            continue;
        }
        int parent = m.parentIndex;
        if (i == 0) {
            if (parent != -1)
                Log::Warning("ragdoll '", owner, "': muscle 0 ('", m.name, "') is the root but has parentIndex ",
                             parent, "; read as -1");
            parent = -1;
        } else if (parent < -1 || parent >= static_cast<int>(i)) {
            Log::Warning("ragdoll '", owner, "': muscle ", i, " ('", m.name, "') has parentIndex ", parent,
                         ", which is not an earlier muscle; it hangs free of any parent");
            parent = -1;
        } else if (parent >= 0 && !muscles[static_cast<size_t>(parent)]._usable) {
            Log::Warning("ragdoll '", owner, "': muscle ", i, " ('", m.name, "') has parent ", parent,
                         ", which is left out; it hangs free of any parent");
            parent = -1;
        }
        m._parent = parent;
        const ConfigurableJoint* joint = m.joint.Get();
        if (joint && joint->GetBody() != body) {
            Log::Warning("ragdoll '", owner, "': muscle ", i, " ('", m.name, "') has a joint on '",
                         joint->GetGameObject().GetName(), "', not on its body's object; the joint is not driven");
        } else if (!joint && parent >= 0) {
            Log::Warning("ragdoll '", owner, "': muscle ", i, " ('", m.name,
                         "') has no joint to its parent; it is pinned but not driven");
        } else if (joint && parent >= 0 && joint->connectedBody.Get() != muscles[static_cast<size_t>(parent)].body.Get()) {
            Log::Warning("ragdoll '", owner, "': muscle ", i, " ('", m.name,
                         "') has a joint that is not connected to its parent muscle's body; it is driven relative "
                         "to whatever it is connected to");
        }
        m._drivable = joint && joint->GetBody() == body;
        if (joint && joint->IsBroken()) m._disconnected = true;
        const Transform& bone = body->GetTransform();
        if (Transform* target = m.target.Get()) {
            m._positionInTarget = Vec3(glm::inverse(target->GetLocalToWorldMatrix()) * Vec4(bone.GetPosition(), 1.0f));
            m._rotationInTarget = glm::normalize(glm::inverse(target->GetRotation()) * bone.GetRotation());
        } else {
            Log::Warning("ragdoll '", owner, "': muscle ", i, " ('", m.name,
                         "') has no target bone; it is neither pinned nor driven");
        }
        m._usable = true;
    }
    if (!_read) {
        _blendState = state;
        _aliveBlend = state == RagdollState::Alive ? 1.0f : 0.0f;
        _blendSpeed = 0.0f;
    }
    _read = true;
    _readCount = muscles.size();
}

bool ActiveRagdoll::CheckIndex(int index, const char* operation) const {
    if (index >= 0 && static_cast<size_t>(index) < muscles.size()) return true;
    Log::Warning("ragdoll '", GetGameObject().GetName(), "': ", operation, "(", index, ") names no muscle; it has ",
                 muscles.size());
    return false;
}

void ActiveRagdoll::AdvanceBlend(float dt) {
    if (state != _blendState) {
        _blendState = state;
        const float seconds = NonNegative(stateBlendTime);
        _blendSpeed = seconds > 0.0f ? 1.0f / seconds : std::numeric_limits<float>::infinity();
    }
    const float goal = _blendState == RagdollState::Alive ? 1.0f : 0.0f;
    if (_aliveBlend == goal) return;
    const float step = _blendSpeed * dt;
    if (!(step < std::abs(goal - _aliveBlend))) _aliveBlend = goal;
    else _aliveBlend += goal > _aliveBlend ? step : -step;
    WF_ASSERT(_aliveBlend >= 0.0f && _aliveBlend <= 1.0f, "the alive blend left 0..1");
}

void ActiveRagdoll::FixedUpdate() {
    EnsureRead();
    const float dt = Time::FixedDeltaTime();
    AdvanceBlend(dt);

    // Each muscle's references are looked up once a step, side by side:
    // every lookup is a wait on memory, and in one short loop those waits
    // overlap instead of queueing up one muscle at a time. Nothing a fixed
    // step does can destroy what they point to (destruction waits for the
    // end of the frame), so they hold for the whole step.
    _live.resize(muscles.size());
    for (size_t i = 0; i < muscles.size(); ++i) {
        const Muscle& m = muscles[i];
        LiveMuscle& l = _live[i];
        l.target = m.target.Get();
        l.body = m.body.Get();
        l.joint = m.joint.Get();
        // Each muscle reads its bone, its body (whose per-step fields lead
        // the object) and its joint's connection; ask for them now.
        PrefetchObject(l.target);
        if (l.body) PrefetchBytes<4 * CacheLineBytes>(l.body);
        if (l.joint) PrefetchBytes<2 * CacheLineBytes>(&l.joint->connectedBody);
    }
    // Where each bone wants its muscle turned, once per step: a muscle's
    // drive reads its parent's too.
    _desired.resize(muscles.size(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    for (size_t i = 0; i < muscles.size(); ++i)
        if (const Transform* target = _live[i].target)
            _desired[i] = target->GetRotation() * muscles[i]._rotationInTarget;

    const float dead = Clamp01(deadMuscleWeight);
    const float live = dead + (Clamp01(muscleWeight) - dead) * _aliveBlend;
    const float spring = NonNegative(muscleSpring);
    const float damper = NonNegative(muscleDamper);
    const float pin = Clamp01(pinWeight) * _aliveBlend;
    const Vec3 gravity = pin > 0.0f ? Physics::GetGravity() : Vec3(0.0f);
    // Drives and pins of different muscles touch different things (a joint's
    // drive; a body's force), so all drives go first, then all pins.
    for (size_t i = 0; i < muscles.size(); ++i) {
        const Muscle& m = muscles[i];
        LiveMuscle& l = _live[i];
        l.pinned = false;
        if (!m._usable || !l.body) continue;
        if (m._disconnected) {
            DriveMuscle(i, spring * dead, damper * dead);
            continue;
        }
        DriveMuscle(i, spring * live, damper * live);
        l.pinned = true;
    }
    PinMuscles(pin, dt, gravity);
}

void ActiveRagdoll::PinMuscles(float strength, float dt, const Vec3& gravity) {
    // In three passes over the muscles: what each pin reads (its bone, and
    // its body, brought up to date by the first read as always); then the
    // arithmetic alone, where the muscles' long chains of divisions and
    // roots overlap instead of waiting one after the other between calls;
    // then the pushes, in muscle order.
    for (size_t i = 0; i < muscles.size(); ++i) {
        LiveMuscle& l = _live[i];
        if (!l.pinned) continue;
        Muscle& m = muscles[i];
        Rigidbody& body = *l.body;
        if (!l.target || !(strength > 0.0f) || body.isKinematic || !(dt > 0.0f)) {
            m._hasPinTarget = false;
            l.pinned = false;
            continue;
        }
        l.origin = l.target->TransformPoint(m._positionInTarget);
        l.centerOfMass = body.GetCenterOfMass();
        l.position = body.GetWorldCenterOfMass();
        l.velocity = body.GetVelocity();
    }
    // Stable PD (Tan, Liu and Turk, "Stable Proportional-Derivative
    // Controllers", IEEE CG&A 31(4), 2011), per unit mass: the spring acts on
    // the position one step ahead and the damper on the velocity it leaves,
    // solved for the acceleration a:
    //   a = (kp (goal - x - dt v) + kd (goalVelocity - v)) / (1 + kd dt).
    // It holds at gains where an explicit PD at our step would overshoot
    // (kd dt > 1 here) or diverge.
    //
    // Gravity is cancelled in proportion (PD control with gravity
    // compensation; Takegaki and Arimoto, ASME J. Dyn. Sys. 103(2), 1981):
    // a pinned ragdoll then holds its pose without sagging, so its straight
    // legs are not pressed into the ground, where they would buckle at the knees.
    const float kp = NonNegative(pinSpring) * strength;
    const float kd = NonNegative(pinDamper) * strength;
    for (size_t i = 0; i < muscles.size(); ++i) {
        LiveMuscle& l = _live[i];
        if (!l.pinned) continue;
        Muscle& m = muscles[i];
        // The pin holds the centre of mass where it sits when the body is at
        // its bone's pose: pushing there needs no torque.
        const Vec3 goal = l.origin + _desired[i] * l.centerOfMass;
        Vec3 goalVelocity(0.0f);
        if (m._hasPinTarget) {
            goalVelocity = (goal - m._lastPinTarget) / dt;
            if (!(glm::length(goalVelocity) <= TeleportSpeed)) goalVelocity = Vec3(0.0f);
        }
        m._lastPinTarget = goal;
        m._hasPinTarget = true;
        const Vec3& x = l.position;
        const Vec3& v = l.velocity;
        Vec3 a = (kp * (goal - x - dt * v) + kd * (goalVelocity - v)) / (1.0f + kd * dt);
        if (l.body->useGravity) a -= gravity * strength;
        l.acceleration = a;
    }
    for (size_t i = 0; i < muscles.size(); ++i) {
        const LiveMuscle& l = _live[i];
        if (l.pinned && math::IsFinite(l.acceleration)) l.body->AddForce(l.acceleration, ForceMode::Acceleration);
    }
}

void ActiveRagdoll::DriveMuscle(size_t index, float spring, float damper) {
    Muscle& m = muscles[index];
    const LiveMuscle& live = _live[index];
    ConfigurableJoint* joint = live.joint;
    if (!m._drivable || !joint || joint->IsBroken()) return;
    if (!live.target) spring = damper = 0.0f;
    if (live.target) {
        // The joint aims at a rotation relative to the body it is connected to.
        // For the parent muscle that is where the parent's own bone wants it,
        // so a limb holds its pose even while the parent is pushed away.
        Quat frame(1.0f, 0.0f, 0.0f, 0.0f);
        const Rigidbody* connected = joint->connectedBody.Get();
        const LiveMuscle* parent = m._parent >= 0 ? &_live[static_cast<size_t>(m._parent)] : nullptr;
        if (parent && parent->target && connected == parent->body)
            frame = _desired[static_cast<size_t>(m._parent)];
        else if (connected)
            frame = connected->GetTransform().GetRotation();
        const Quat relative = glm::inverse(frame) * _desired[index];
        // Re-sent only when it changed: each send wakes the bodies, and a
        // still ragdoll should be free to fall asleep.
        if (relative != m._sentRotation) {
            joint->SetTargetRotation(relative);
            m._sentRotation = relative;
        }
    }
    if (spring != m._sentSpring || damper != m._sentDamper) {
        joint->SetDrive(spring, damper);
        m._sentSpring = spring;
        m._sentDamper = damper;
    }
}

void ActiveRagdoll::DisconnectMuscleRecursive(int index, DisconnectMode mode, bool deactivate) {
    EnsureRead();
    if (!CheckIndex(index, "DisconnectMuscleRecursive")) return;
    const size_t first = static_cast<size_t>(index);
    // Parents come first, so one pass from `index` on finds the whole subtree.
    std::vector<char> below(muscles.size(), 0);
    below[first] = 1;
    size_t count = 0;
    for (size_t i = first; i < muscles.size(); ++i) {
        Muscle& m = muscles[i];
        if (i != first && !(m._parent >= 0 && below[static_cast<size_t>(m._parent)])) continue;
        below[i] = 1;
        ++count;
        if (mode == DisconnectMode::Explode || i == first)
            if (ConfigurableJoint* joint = m.joint.Get(); joint && !joint->IsBroken()) joint->Break();
        m._disconnected = true;
        m._hasPinTarget = false;
        if (deactivate)
            if (Rigidbody* body = m.body.Get()) body->GetGameObject().SetActive(false);
    }
    Log::Info("ragdoll '", GetGameObject().GetName(), "': muscle ", index, " ('", muscles[first].name, "') and ",
              count - 1, " below it disconnected (", mode == DisconnectMode::Explode ? "explode" : "sever", ")");
}

bool ActiveRagdoll::IsDisconnected(int index) const {
    if (!CheckIndex(index, "IsDisconnected")) return false;
    return muscles[static_cast<size_t>(index)]._disconnected;
}

void ActiveRagdoll::DisableMuscleColliders(int index) {
    if (!CheckIndex(index, "DisableMuscleColliders")) return;
    const Muscle& m = muscles[static_cast<size_t>(index)];
    Rigidbody* body = m.body.Get();
    if (!body) {
        Log::Warning("ragdoll '", GetGameObject().GetName(), "': muscle ", index, " ('", m.name,
                     "') has no body; no colliders to disable");
        return;
    }
    // A child may carry a body of its own (a bone welded on later): its
    // colliders are that body's, not this muscle's.
    for (Collider* c : body->GetGameObject().GetComponentsInChildren<Collider>(true))
        if (c->GetGameObject().GetComponentInParent<Rigidbody>() == body) c->SetEnabled(false);
}

} // namespace wf
