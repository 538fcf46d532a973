// The shared humanoid: its skeleton, its muscles and its mass.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "game/puppets/PuppetSkeleton.h"
#include "tests/engine/ragdoll/RagdollTestScene.h"

namespace wf {
namespace {

using test::RagdollTestScene;


// Checks six bones against hand-summed positions, first in the skeleton's own rest pose and then
// in the world, so that an error in the offsets can be told from one in placing the root.
TEST(RagdollBuilderTest, TheSkeletonHasThePuppetMeshProportions) {
    struct Case {
        const char* bone;
        Vec3 position; // metres above the feet, summed from the mesh's offsets
    };
    const Case cases[] = {
        {"pelvis", {0.0f, 0.88f, 0.0f}},        {"chest", {0.0f, 1.18f, 0.0f}},
        {"head", {0.0f, 1.40f, 0.0f}},          {"lowerArmLeft", {-0.26f, 1.09f, 0.0f}},
        {"upperArmRight", {0.22f, 1.35f, 0.0f}}, {"lowerLegRight", {0.11f, 0.42f, 0.0f}},
    };
    RagdollTestScene scene(false);
    GameObject& root = GameObject::Create("Skeleton");
    // Away from the origin, so that world and rest positions differ: the pelvis must end up at (2,
    // 0.88, 1). At the origin a skeleton that ignored its root would pass too.
    root.GetTransform().SetPosition({2.0f, 0.0f, 1.0f});
    const std::vector<Transform*> bones = PuppetSkeleton::CreateSkeleton(root.GetTransform());
    ASSERT_EQ(bones.size(), static_cast<size_t>(PuppetBoneCount));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        const int index = PuppetSkeleton::FindBone(c.bone);
        // A negative index ends the test here; the casts below would turn it into a huge
        // subscript.
        ASSERT_GE(index, 0);
        EXPECT_LT(glm::length(PuppetSkeleton::GetRestPosition(index) - c.position), 1e-5f);
        EXPECT_EQ(bones[static_cast<size_t>(index)]->GetGameObject().GetName(), c.bone);
        EXPECT_LT(glm::length(bones[static_cast<size_t>(index)]->GetPosition() - (c.position + Vec3(2, 0, 1))), 1e-5f);
    }
}

TEST(RagdollBuilderTest, BuildsOneMusclePerBoneInBoneOrder) {
    RagdollTestScene scene;
    GameObject& root = GameObject::Create("Puppet");
    root.GetTransform().SetPosition({1.0f, 0.0f, -2.0f});
    ActiveRagdoll& ragdoll = PuppetSkeleton::CreateRagdoll(root, test::TestLayer::Puppet);
    scene.Step(); // bodies gather their colliders at the step
    const std::vector<Muscle>& muscles = ragdoll.GetMuscles();
    ASSERT_EQ(muscles.size(), static_cast<size_t>(PuppetBoneCount));
    // The loop below compares muscles with the bone table by index, so it would not notice the
    // table itself being reordered. These fixed numbers do.
    EXPECT_EQ(ragdoll.FindMuscle("spine"), 1);
    EXPECT_EQ(ragdoll.FindMuscle("chest"), 2);
    EXPECT_EQ(muscles[0].name, "pelvis");
    // The pelvis is the root of the chain: no joint and parent -1. That is why the loop checks
    // joints only from the second muscle on.
    EXPECT_FALSE(muscles[0].joint);
    EXPECT_EQ(muscles[0].parentIndex, -1);
    float mass = 0.0f;
    for (size_t i = 0; i < muscles.size(); ++i) {
        const Muscle& m = muscles[i];
        SCOPED_TRACE(m.name);
        // The same index is used for the bone table and the muscle list; that shared order is also
        // what makes parentIndex valid in both.
        const RagdollBone& bone = PuppetSkeleton::GetBones()[i];
        EXPECT_EQ(m.name, bone.name);
        EXPECT_EQ(m.parentIndex, bone.parent);
        ASSERT_TRUE(m.body);
        ASSERT_TRUE(m.target);
        EXPECT_EQ(m.target->GetGameObject().GetName(), bone.name);
        GameObject& go = m.body->GetGameObject();
        // Flat under the ragdoll root, at the bone's pose, on the caller's layer.
        EXPECT_EQ(go.GetTransform().GetParent(), &ragdoll.GetTransform());
        // One step has run by now, so the body must also have stayed within 0.1 mm of its bone
        // through it.
        EXPECT_LT(glm::length(go.GetTransform().GetPosition() - m.target->GetPosition()), 1e-4f);
        EXPECT_EQ(go.GetLayer(), test::TestLayer::Puppet);
        EXPECT_FALSE(m.body->GetColliders().empty());
        // On the muscle's own object, so that moving the part to another layer moves its collider too.
        for (const Collider* c : m.body->GetColliders()) EXPECT_EQ(&c->GetGameObject(), &go);
        if (i > 0) {
            ASSERT_TRUE(m.joint);
            EXPECT_EQ(&m.joint->GetGameObject(), &go);
            // The joint ties a body to its parent's body. The parent index must be 0 or more here,
            // since the cast would make -1 a subscript far out of range.
            EXPECT_EQ(m.joint->connectedBody.Get(), muscles[static_cast<size_t>(m.parentIndex)].body.Get());
        }
        mass += m.body->mass;
    }
    // The sum over all the bodies may lie from 58 to 62.
    EXPECT_NEAR(mass, 60.0f, 2.0f);
}

TEST(RagdollBuilderTest, ASkeletonMissingABoneGetsNoRagdoll) {
    RagdollTestScene scene(false);
    GameObject& skeleton = GameObject::Create("Skeleton");
    const std::vector<Transform*> bones = PuppetSkeleton::CreateSkeleton(skeleton.GetTransform());
    // Bones are looked up by object name, so renaming one after the skeleton is built is enough to
    // make it missing.
    bones[static_cast<size_t>(PuppetSkeleton::FindBone("chest"))]->GetGameObject().SetName("torso");
    GameObject& ragdollRoot = GameObject::Create("Ragdoll");
    // Must exist before Build runs, or the message would be logged with nothing to catch it.
    LogCapture log;
    EXPECT_EQ(RagdollBuilder::Build(PuppetSkeleton::GetBones(), skeleton.GetTransform(), ragdollRoot, 0), nullptr);
    EXPECT_TRUE(log.Contains("skeleton 'Skeleton' has no bone 'chest'"));
    // Pelvis and spine come before the chest in bone order and are still there to be found, yet
    // nothing made for them may remain after the failure.
    EXPECT_EQ(ragdollRoot.GetTransform().GetChildCount(), 0u);
    EXPECT_EQ(ragdollRoot.GetComponent<ActiveRagdoll>(), nullptr);
}

} // namespace
} // namespace wf
