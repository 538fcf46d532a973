#pragma once
// The active-ragdoll controller of one character, on its ragdoll root: it makes
// the muscle bodies follow the animated target skeleton. Every fixed step,
// before the physics runs, each connected muscle's joint is driven towards
// its bone's rotation relative to the parent bone, and each body is pinned
// towards its bone's position by a stable PD force. Pin weight 0 leaves a
// ragdoll whose muscles keep only the pose; the Dead state drops the drives
// to deadMuscleWeight and the pins to nothing, over the state blend time.
// Nothing is ever written back to the target skeleton: the mesh is skinned to
// the muscles' own transforms.
//
// Invariants: the alive blend stays in 0..1 and moves only in FixedUpdate; a
// disconnected muscle is never reconnected (its joint is broken for good) and
// is never pinned or driven alive again.
//
// Bad data (a muscle without a body or bone, a parent index out of order, an
// index outside the list) is logged with the object and the muscle and
// survived: such a muscle is left out, or hangs free of its parent.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ragdoll/Muscle.h"

namespace wf {

enum class RagdollState {
    Alive, // pinned (by pinWeight) and driven (by muscleWeight)
    Dead,  // no pins, drives at deadMuscleWeight
};

enum class DisconnectMode {
    Explode, // every joint of the subtree breaks: each muscle of it flies on its own
    Sever,   // only the subtree's joint to its parent breaks: it falls off in one piece
};

class ActiveRagdoll : public Component {
public:
    // Parents before children; muscle 0 is the root, at the hips. Read when
    // the controller starts, and again whenever the number of muscles changes.
    std::vector<Muscle> muscles;

    // 0..1: how hard the bodies are pinned to the target's positions.
    float pinWeight = 1.0f;
    // 0..1: how hard the joints drive towards the target's rotations while alive.
    float muscleWeight = 1.0f;
    // The state asked for. A switch takes effect at the next fixed step, with
    // the blend time set by then, so the state and its blend time may be set
    // in either order within a frame.
    RagdollState state = RagdollState::Alive;
    // Seconds over which the next state switch blends (0: at once).
    float stateBlendTime = 0.0f;
    // 0..1: the muscle weight a dead ragdoll keeps, so it still holds its shape a little.
    float deadMuscleWeight = 0.01f;

    // Pins act as accelerations so that heavy and light bodies follow alike:
    // metres per second squared per metre of error, and per metre per second
    // of velocity error. The defaults are a critically damped 30 rad/s.
    float pinSpring = 900.0f;
    float pinDamper = 60.0f;
    // Muscle drives: newton-metres per radian and newton-metre-seconds per
    // radian. Bullet holds each drive below a quarter of the step's rate for
    // the joined bodies' inertia, so very high values saturate rather than
    // stiffen further.
    float muscleSpring = 100.0f;
    float muscleDamper = 5.0f;

    float GetPinWeight() const { return pinWeight; }
    // Clamped to 0..1; a non-finite weight is logged and ignored.
    void SetPinWeight(float weight);
    RagdollState GetState() const { return state; }
    void SetState(RagdollState newState) { state = newState; }
    float GetStateBlendTime() const { return stateBlendTime; }
    // Seconds, 0 and up; a negative or non-finite time is logged and read as 0.
    void SetStateBlendTime(float seconds);
    // 1 fully alive .. 0 fully dead, as of the last fixed step.
    float GetAliveBlend() const { return _aliveBlend; }

    const std::vector<Muscle>& GetMuscles() const { return muscles; }
    // Position of the first muscle with that name, or -1.
    int FindMuscle(std::string_view muscleName) const;

    // Tears muscle `index` and every muscle below it loose: their joints
    // break (all of them, or only the one to the parent; see DisconnectMode)
    // and their bodies fly on with the velocities they have. With
    // `deactivate` their objects are also switched off. Already disconnected
    // muscles are left as they are.
    void DisconnectMuscleRecursive(int index, DisconnectMode mode = DisconnectMode::Explode, bool deactivate = false);
    bool IsDisconnected(int index) const;
    // Switches off the colliders of one muscle's body (those on its object
    // and on children that belong to the same body): it touches nothing any more.
    void DisableMuscleColliders(int index);

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    // Takes in the muscle list: checks it, captures each muscle's pose in
    // its bone's space, and starts the blend where the state is.
    void ReadMuscles();
    void EnsureRead();
    bool CheckIndex(int index, const char* operation) const;
    void AdvanceBlend(float dt);
    // Drive of muscle `index` for this step.
    void DriveMuscle(size_t index, float spring, float damper);
    // The pins of every muscle marked pinned in _live, for this step.
    void PinMuscles(float strength, float dt, const Vec3& gravity);

    bool _read = false;
    size_t _readCount = 0;
    // The state the blend is heading for, and how fast (per second).
    RagdollState _blendState = RagdollState::Alive;
    float _aliveBlend = 1.0f;
    float _blendSpeed = 0.0f;
    // Per muscle, this step: the world rotation its bone wants its object to have.
    std::vector<Quat> _desired;
    // Per muscle, this step: its references as looked up at the step's start
    // (null where empty).
    struct LiveMuscle {
        Transform* target = nullptr;
        Rigidbody* body = nullptr;
        ConfigurableJoint* joint = nullptr;
        // Its pin this step, while PinMuscles works on it (metres, metres
        // per second, metres per second squared, world space).
        bool pinned = false;
        Vec3 origin{0.0f};
        Vec3 centerOfMass{0.0f}; // object-local
        Vec3 position{0.0f};     // of the centre of mass
        Vec3 velocity{0.0f};
        Vec3 acceleration{0.0f};
    };
    std::vector<LiveMuscle> _live;
};

} // namespace wf
