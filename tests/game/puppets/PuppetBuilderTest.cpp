/*
 * Tests the puppet that PuppetBuilder assembles in code: first the references between handler,
 * ragdoll, animator, mesh and face, then two seconds of simulation to show that the parts work
 * together. A second test measures the skinned mesh itself, to show that what is drawn follows the
 * physical bodies when the puppet stands, falls and dies.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/puppets/CharacterExpression.h"
#include "game/puppets/DraggableProfile.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/game/puppets/PuppetTestScene.h"

namespace wf::test {
namespace {

using PuppetBuilderTest = PuppetScene;

// Skins first, so the positions match where the bones are now and not an earlier pose. A mesh
// without vertices returns the starting value of -1e9.
float MeshTop(SkinnedMeshRenderer& mesh) {
    mesh.Skin();
    float top = -1e9f;
    for (const Vec3& p : mesh.GetSkinnedPositions()) top = std::max(top, p.y);
    return top;
}

TEST_F(PuppetBuilderTest, APuppetIsWiredAsItsAssetWouldBe) {
    GameObject& root = GameObject::Create("Hero");
    PuppetOptions options;
    options.position = {2.0f, 0.0f, 1.0f};
    options.look.shirt = Color(0.9f, 0.1f, 0.2f, 1.0f);
    BuiltPuppet p = PuppetBuilder::Build(root, options);

    ASSERT_TRUE(p.handler && p.ragdoll && p.animator && p.mesh && p.face && p.lookTarget);
    EXPECT_EQ(&p.handler->GetGameObject(), &root);
    EXPECT_EQ(p.handler->parentObject.Get(), &root.GetTransform());
    EXPECT_EQ(p.ragdoll->GetTransform().GetParent(), &root.GetTransform());
    EXPECT_EQ(p.handler->activeRagdoll.Get(), p.ragdoll);
    // The hips must be muscle 0, since other puppet tests read that muscle as the hips.
    EXPECT_EQ(p.handler->hipBone.Get(), p.ragdoll->GetMuscles()[0].body.Get());
    EXPECT_EQ(p.ragdoll->GetMuscles()[static_cast<size_t>(p.handler->chestBoneIndex)].name, "chest");
    EXPECT_EQ(p.ragdoll->GetMuscles()[static_cast<size_t>(p.handler->spineBoneIndex)].name, "spine");
    EXPECT_LT(glm::length(p.handler->chestWeldPosition - Vec3(0.0f, 0.19f, 0.0f)), 1e-5f) << "the chest's rest offset";
    EXPECT_GT(p.lookTarget->GetPosition().y, Body(p, "head").GetPosition().y + 0.5f);

    ASSERT_EQ(p.parts.size(), p.ragdoll->GetMuscles().size());
    for (size_t i = 0; i < p.parts.size(); ++i) {
        EXPECT_EQ(p.parts[i]->GetMyPuppet(), p.handler);
        EXPECT_EQ(&p.parts[i]->GetGameObject(), &p.ragdoll->GetMuscles()[i].body->GetGameObject());
    }
    // The mesh is skinned to the physical bodies, not to the animated skeleton.
    std::set<const Transform*> bodies;
    // Collects the muscles' bones, then requires each mesh bone to be among them. One bone taken
    // from the animated skeleton would count 0 and fail.
    for (const Muscle& m : p.ragdoll->GetMuscles()) bodies.insert(m.GetBone());
    for (const auto& bone : p.mesh->bones) EXPECT_EQ(bodies.count(bone.Get()), 1u);
    bool shirt = false;
    for (const Color& c : p.mesh->sharedMesh->GetColors()) shirt |= c == options.look.shirt;
    EXPECT_TRUE(shirt) << "the options' colours";

    // A set drops duplicates, so five is reached only with five distinct shapes: indices 0, 1, 1,
    // 3, 4 would leave four.
    std::set<int> shapes;
    for (const auto& e : p.face->allExpressions) {
        EXPECT_GE(e.expressionIndex, 0);
        shapes.insert(e.expressionIndex);
    }
    EXPECT_EQ(shapes.size(), 5u);

    // Capturing starts after the build, so the zero covers warnings logged while the puppet runs.
    LogCapture log;
    Ground();
    Run(2.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.All();
    EXPECT_EQ(p.handler->GetNormalPinWeight(), 1.0f);
    EXPECT_TRUE(p.animator->IsInState("Idle"));
    const Vec3 pelvis = Body(p, "pelvis").GetPosition();
    // The expected point is the position from the options, (2, 0, 1), with the pelvis 0.88 above
    // the feet.
    EXPECT_LT(glm::length(pelvis - Vec3(2.0f, 0.88f, 1.0f)), 0.05f) << "standing where it was put";
    EXPECT_GT(HeadHeight(p), 1.6f);
    EXPECT_LT(glm::length(Body(p, "head").GetTransform().GetForward() - Vec3(0.0f, 0.0f, -1.0f)), 0.1f)
        << "facing the camera";
}

TEST_F(PuppetBuilderTest, TheRenderedBodyFollowsThePhysics) {
    Ground();
    BuiltPuppet p = MakePuppet("A", Vec3(0.0f));
    Run(0.5f);
    const float standing = MeshTop(*p.mesh);
    EXPECT_NEAR(standing, 1.9f, 0.1f);
    // Grabbing the head is enough to make the whole puppet limp; nothing here moves the mesh
    // directly.
    p.Part("head")->Attach();
    Run(1.5f);
    EXPECT_LT(MeshTop(*p.mesh), 0.8f) << "the mesh lies down with the limp bodies";
    p.handler->BreakThePuppet(false);
    Run(1.0f);
    EXPECT_EQ(p.mesh->GetSharedMaterial()->name, "PuppetDead");
}

} // namespace
} // namespace wf::test
