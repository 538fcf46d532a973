/*
 * Sets up ragdoll tests and boils a puppet's state down to one number or a yes or no. A scene gets
 * a ground at height 0 unless told otherwise, puppets are built at the point given for their feet,
 * and simulated time is turned into a whole number of fixed steps. The measures then walk the
 * ragdoll's muscle list, passing over muscles without a body, while a single body is looked up by
 * its muscle's name.
 */
#include "tests/engine/ragdoll/RagdollTestScene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "game/puppets/PuppetSkeleton.h"

namespace wf::test {

RagdollTestScene::RagdollTestScene(bool withGround) {
    if (withGround) Ground(0.0f);
}

ActiveRagdoll& RagdollTestScene::Puppet(const Vec3& feet, const std::string& name) {
    GameObject& root = GameObject::Create(name);
    root.GetTransform().SetPosition(feet);
    return PuppetSkeleton::CreateRagdoll(root, TestLayer::Puppet);
}

// Rounds to the nearest step: 3 s / 0.02 s can come out just under 150 in floating point, and
// cutting off the fraction would lose a step.
void RagdollTestScene::Run(float seconds) { Step(static_cast<int>(std::lround(seconds / Dt))); }

// Starts from 0, so a ragdoll whose muscles are all disconnected gives 0, the same as a perfect
// fit.
float WorstPinError(const ActiveRagdoll& ragdoll) {
    float worst = 0.0f;
    for (const Muscle& m : ragdoll.GetMuscles())
        if (!m.IsDisconnected() && m.body && m.target)
            worst = std::max(worst, glm::length(m.body->GetPosition() - m.target->GetPosition()));
    return worst;
}

bool AllFinite(const ActiveRagdoll& ragdoll) {
    for (const Muscle& m : ragdoll.GetMuscles()) {
        if (!m.body) continue;
        if (!math::IsFinite(m.body->GetPosition()) || !math::IsFinite(m.body->GetRotation()) ||
            !math::IsFinite(m.body->GetVelocity()) || !math::IsFinite(m.body->GetAngularVelocity()))
            return false;
    }
    return true;
}

float FastestBody(const ActiveRagdoll& ragdoll) {
    float fastest = 0.0f;
    for (const Muscle& m : ragdoll.GetMuscles())
        if (m.body) fastest = std::max(fastest, glm::length(m.body->GetVelocity()));
    return fastest;
}

Rigidbody& BodyOf(const ActiveRagdoll& ragdoll, const char* muscle) {
    const int index = ragdoll.FindMuscle(muscle);
    // Has to come before the cast below, which would turn -1 into a huge subscript. The muscle
    // must also still have its body, since the result is a reference to it.
    WF_ASSERT(index >= 0, "the test names a muscle the ragdoll lacks");
    return *ragdoll.GetMuscles()[static_cast<size_t>(index)].body;
}

} // namespace wf::test
