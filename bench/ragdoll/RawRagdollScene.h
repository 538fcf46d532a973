#pragma once
// The floor the ragdoll benchmark measures against: the shared humanoid's
// bodies, joints and pin forces built straight in Bullet and stepped with no
// engine layer, with the engine world's settings (broadphase, solver and its
// iterations, damping, sleeping, friction, joint stiffness) and the
// builder's choices (no swept collision, the joints' limits and drives), so
// that engine / floor is the cost of our layers alone: the ragdoll
// controller, the physics wrapper and the frame around them.
//
// The pins are the controller's: stable PD towards each body's rest pose
// with gravity cancelled, computed here from Bullet's own state.
#include <memory>
#include <vector>

#include "bench/physics/RawBulletScene.h"
#include "engine/core/Math.h"

class btRigidBody;

namespace wf::bench {

class RawRagdollScene {
public:
    // Pin gains as the controller has them: per second squared, per second.
    struct Pins {
        float spring = 900.0f;
        float damper = 60.0f;
    };
    // Drive as the controller sends it alive: newton-metres per radian, per radian per second.
    struct Drive {
        float spring = 100.0f;
        float damper = 5.0f;
    };

    RawRagdollScene(const Pins& pins, const Drive& drive, float fixedDeltaTime = 0.02f);
    RawRagdollScene(const RawRagdollScene&) = delete;
    RawRagdollScene& operator=(const RawRagdollScene&) = delete;

    // A static box, as the ground.
    void AddStaticBox(const Vec3& centre, const Vec3& size);
    // One standing humanoid with its feet at `feet`.
    void AddPuppet(const Vec3& feet);
    // Pins every body towards its rest pose, then one Bullet step.
    void Step();

    size_t GetBodyCount() const { return _scene.GetBodyCount(); }
    // Metres from body `index`'s centre of mass to where its pin holds it.
    float GetPinError(size_t index) const;

private:
    struct Pinned {
        btRigidBody* body;
        Vec3 goal; // centre of mass at rest, world
    };

    // The physics floor's world, bodies and joints; this floor adds the pins.
    RawBulletScene _scene;
    Pins _pins;
    Drive _drive;
    std::vector<Pinned> _pinned;
};

} // namespace wf::bench
