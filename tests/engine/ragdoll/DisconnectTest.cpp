// Tearing muscles loose and switching their colliders off.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "tests/engine/ragdoll/RagdollTestScene.h"

namespace wf {
namespace {

using test::RagdollTestScene;
constexpr float Dt = RagdollTestScene::Dt;

// Refers into the puppet's own muscle list rather than copying, so a held result shows later
// changes. The name has to exist, since the index is not checked.
const Muscle& MuscleOf(const ActiveRagdoll& ragdoll, const std::string& name) {
    return ragdoll.GetMuscles()[static_cast<size_t>(ragdoll.FindMuscle(name))];
}

TEST(RagdollDisconnectTest, DisconnectingTheRootFreesEveryBodyWithTheVelocityItHad) {
    for (DisconnectMode mode : {DisconnectMode::Explode, DisconnectMode::Sever}) {
        SCOPED_TRACE(static_cast<int>(mode));
        RagdollTestScene scene;
        ActiveRagdoll& ragdoll = scene.Puppet();
        scene.Step(10);
        // Mid-throw: every part moving up and away together.
        const Vec3 velocity(1.5f, 4.0f, -0.5f);
        // With one shared velocity the parts do not move relative to each other. Joints that
        // survive Sever then have nothing to resist, and both modes can be held to the same flight
        // path.
        for (const Muscle& m : ragdoll.GetMuscles()) m.body->SetVelocity(velocity);
        const float pelvisStart = MuscleOf(ragdoll, "pelvis").body->GetPosition().y;
        ragdoll.DisconnectMuscleRecursive(0, mode);

        for (size_t i = 0; i < ragdoll.GetMuscles().size(); ++i) {
            const Muscle& m = ragdoll.GetMuscles()[i];
            EXPECT_TRUE(ragdoll.IsDisconnected(static_cast<int>(i))) << m.name;
            EXPECT_TRUE(m.body->GetGameObject().IsActiveInHierarchy()) << m.name;
            // Explode breaks every joint; severing the root breaks none (it has no parent).
            if (m.joint) {
                // The comparison covers both modes at once: each joint must be broken under
                // Explode and whole under Sever.
                EXPECT_EQ(m.joint->IsBroken(), mode == DisconnectMode::Explode) << m.name;
            }
        }
        // Nothing pins, drives or pushes the parts any more: they fly as thrown.
        scene.Step();
        // One step of free fall adds gravity * Dt to the thrown velocity. A pin or drive still at
        // work would show up as a difference from that.
        const Vec3 gravity = Physics::GetGravity();
        for (const Muscle& m : ragdoll.GetMuscles())
            EXPECT_LT(glm::length(m.body->GetVelocity() - (velocity + gravity * Dt)), 0.05f) << m.name;
        // Half a second of flight, as the step integrates it (semi-implicit
        // Euler: the n-th step moves by v0 dt + g dt^2 n).
        scene.Step(24);
        // The single step above plus these 24 make 25. Summing g dt^2 k for k = 1 to n gives g
        // dt^2 n (n + 1) / 2; with n = 25 that is 0.13 times gravity, beside a rise of 4 * 25 *
        // 0.02 = 2 from the throw. The usual g t^2 / 2 would give 0.125 and miss the 0.002
        // tolerance.
        const float n = 25.0f;
        EXPECT_NEAR(MuscleOf(ragdoll, "pelvis").body->GetPosition().y,
                    pelvisStart + velocity.y * n * Dt + 0.5f * gravity.y * Dt * Dt * n * (n + 1.0f), 0.002f);
    }
}

TEST(RagdollDisconnectTest, ALimbTornLooseFallsAwayWhileTheRestStaysPinned) {
    struct Case {
        DisconnectMode mode;
        const char* muscle;
        std::set<std::string> freed;
        std::set<std::string> broken; // joints that break
    };
    // Both modes free the named muscle and those below it, but Sever breaks only the joint at the
    // cut while Explode breaks each joint in the freed part. A forearm has nothing below it, so
    // there the two sets are the same.
    const Case cases[] = {
        {DisconnectMode::Sever, "upperArmLeft", {"upperArmLeft", "lowerArmLeft"}, {"upperArmLeft"}},
        {DisconnectMode::Explode, "upperArmLeft", {"upperArmLeft", "lowerArmLeft"}, {"upperArmLeft", "lowerArmLeft"}},
        {DisconnectMode::Sever, "lowerArmLeft", {"lowerArmLeft"}, {"lowerArmLeft"}},
        {DisconnectMode::Explode, "upperLegRight", {"upperLegRight", "lowerLegRight"}, {"upperLegRight", "lowerLegRight"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.muscle << " " << static_cast<int>(c.mode));
        RagdollTestScene scene;
        ActiveRagdoll& ragdoll = scene.Puppet();
        scene.Step(10);
        ragdoll.DisconnectMuscleRecursive(ragdoll.FindMuscle(c.muscle), c.mode);
        scene.Run(2.0f);
        float worstPinned = 0.0f;
        for (size_t i = 0; i < ragdoll.GetMuscles().size(); ++i) {
            const Muscle& m = ragdoll.GetMuscles()[i];
            const bool freed = c.freed.count(m.name) > 0;
            // Checked for the whole puppet, so a muscle freed by mistake fails the test just like
            // one that should have come loose and did not.
            EXPECT_EQ(ragdoll.IsDisconnected(static_cast<int>(i)), freed) << m.name;
            if (m.joint) {
                EXPECT_EQ(m.joint->IsBroken(), c.broken.count(m.name) > 0) << m.name;
            }
            if (freed) {
                EXPECT_LT(m.body->GetPosition().y, 0.4f) << m.name << " lies on the ground";
                // A severed limb keeps its own joints together.
                if (m.joint && !m.joint->IsBroken()) {
                    EXPECT_LT(glm::length(m.joint->GetWorldAnchor() - m.joint->GetWorldConnectedAnchor()), 0.02f);
                }
            } else {
                // Only muscles still attached count here; the freed ones lie far from their
                // targets by design.
                worstPinned = std::max(worstPinned, glm::length(m.body->GetPosition() - m.target->GetPosition()));
            }
        }
        EXPECT_LT(worstPinned, 0.05f);
    }
}

TEST(RagdollDisconnectTest, DeactivatingSwitchesTheFreedMusclesOff) {
    RagdollTestScene scene;
    ActiveRagdoll& ragdoll = scene.Puppet();
    scene.Step(5);
    // The last argument asks for deactivation. It must reach the forearm as well, although only
    // the upper arm is named.
    ragdoll.DisconnectMuscleRecursive(ragdoll.FindMuscle("upperArmRight"), DisconnectMode::Sever, true);
    scene.Run(1.0f);
    for (const Muscle& m : ragdoll.GetMuscles()) {
        const bool freed = m.name == "upperArmRight" || m.name == "lowerArmRight";
        EXPECT_EQ(m.body->GetGameObject().IsActiveSelf(), !freed) << m.name;
    }
    EXPECT_LT(test::WorstPinError(ragdoll), 0.05f);
}

TEST(RagdollDisconnectTest, DisabledCollidersAreNoLongerHitAndOnlyThatMusclesGo) {
    RagdollTestScene scene;
    ActiveRagdoll& ragdoll = scene.Puppet();
    scene.Step(5);
    const Muscle& head = MuscleOf(ragdoll, "head");
    const Muscle& spine = MuscleOf(ragdoll, "spine");
    const Muscle& chest = MuscleOf(ragdoll, "chest");
    // Casts straight down from a height of 3 through the middle of the puppet and names the first
    // body in the way. Hitting a collider without a rigidbody, or nothing at all, gives "nothing"
    // instead of a null access.
    auto firstHitFromAbove = [] {
        auto hit = Physics::Raycast({0.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
        return hit && hit->rigidbody ? hit->rigidbody->GetGameObject().GetName() : std::string("nothing");
    };
    ASSERT_EQ(firstHitFromAbove(), "head");
    ragdoll.DisableMuscleColliders(ragdoll.FindMuscle("head"));
    // The head was hit first before, so finding the chest now shows that the ray passes through
    // the disabled head colliders.
    EXPECT_EQ(firstHitFromAbove(), "chest");
    for (const Collider* c : head.body->GetGameObject().GetComponentsInChildren<Collider>(true))
        EXPECT_FALSE(c->IsEnabled());

    // A bone welded under another keeps its own colliders when its new parent's go.
    chest.body->isKinematic = true;
    // The chest's object now sits below the spine's, so a plain search through the spine's
    // children would find the chest's colliders too. Disabling the spine must stop at the other
    // muscle's body.
    chest.body->GetTransform().SetParent(&spine.body->GetTransform());
    ragdoll.DisableMuscleColliders(ragdoll.FindMuscle("spine"));
    // Looks at the spine's own object only, since its children now include the chest, whose
    // colliders are expected to stay on.
    for (const Collider* c : spine.body->GetGameObject().GetComponents<Collider>()) EXPECT_FALSE(c->IsEnabled());
    for (const Collider* c : chest.body->GetGameObject().GetComponents<Collider>()) EXPECT_TRUE(c->IsEnabled());
    // The steps let the simulation run with the changed hierarchy before the ray is cast again, so
    // the chest must still be solid and in place afterwards.
    scene.Step(10);
    EXPECT_EQ(firstHitFromAbove(), "chest");
    EXPECT_TRUE(test::AllFinite(ragdoll));
}

} // namespace
} // namespace wf
