#pragma once
// Ragdoll scenes for tests: the physics test scene with a ground whose top is
// at 0 and puppets of the shared humanoid standing on it, and the measures
// the tests read off a puppet.
#include <string>

#include "engine/ragdoll/ActiveRagdoll.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace wf::test {

class RagdollTestScene : public PhysicsTestScene {
public:
    explicit RagdollTestScene(bool withGround = true);

    // A puppet with its feet at `feet`, on the layer "Puppet".
    ActiveRagdoll& Puppet(const Vec3& feet = Vec3(0.0f), const std::string& name = "Puppet");
    // Steps for that many seconds of 0.02 s steps.
    void Run(float seconds);
};

// Metres from each connected muscle's body origin to its bone's, the worst of them.
float WorstPinError(const ActiveRagdoll& ragdoll);
// Every body's pose and velocity are finite.
bool AllFinite(const ActiveRagdoll& ragdoll);
// Metres per second, the fastest body.
float FastestBody(const ActiveRagdoll& ragdoll);
Rigidbody& BodyOf(const ActiveRagdoll& ragdoll, const char* muscle);

} // namespace wf::test
