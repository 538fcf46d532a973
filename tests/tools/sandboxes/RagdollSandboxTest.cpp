// The sandbox scene plays out as it says: one stands, one folds, one flies.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "tools/sandboxes/RagdollSandbox.h"
#include "tests/engine/ragdoll/RagdollTestScene.h"

namespace wf {
namespace {

TEST(RagdollSandboxTest, OneStandsOneFoldsAndOneIsFlungAway) {
    test::RagdollTestScene scene(false);
    const RagdollSandbox sandbox = BuildRagdollSandbox();
    // Stops the test here if a part is missing, because all three puppets are dereferenced below.
    ASSERT_TRUE(sandbox.ground && sandbox.standing && sandbox.limp && sandbox.thrown);
    // Read before the run, since the throw is judged by the distance covered from here.
    const float thrownStart = test::BodyOf(*sandbox.thrown, "pelvis").GetPosition().x;
    scene.Run(4.0f);
    EXPECT_LT(test::WorstPinError(*sandbox.standing), 0.01f);
    EXPECT_LT(test::BodyOf(*sandbox.limp, "head").GetPosition().y, 0.45f);
    const Vec3 thrown = test::BodyOf(*sandbox.thrown, "pelvis").GetPosition();
    // The throw goes towards negative x, so landing more than two units away means an x below the
    // start minus 2.
    EXPECT_LT(thrown.x, thrownStart - 2.0f);
    EXPECT_LT(thrown.y, 0.45f); // landed
    for (const ActiveRagdoll* r : {sandbox.standing, sandbox.limp, sandbox.thrown}) {
        EXPECT_TRUE(test::AllFinite(*r));
        // Checks the layer on the first muscle's body only, as a sample for each puppet.
        EXPECT_EQ(r->GetMuscles()[0].body->GetGameObject().GetLayer(), test::TestLayer::Puppet);
    }
}

} // namespace
} // namespace wf
