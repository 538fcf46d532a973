#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "game/puppets/PuppetMeshBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace wf::test {
namespace {

// Two bones one metre apart up Y; vertex 0 on the root bone, vertex 1 on the
// tip, vertex 2 half and half; a blend shape that moves vertex 1 along +X.
class RenderSkinning : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& go = GameObject::Create("Rig");
        go.GetTransform().SetPosition({5, 0, 0});
        root = &GameObject::Create("root", &go.GetTransform()).GetTransform();
        tip = &GameObject::Create("tip", root).GetTransform();
        tip->SetLocalPosition({0, 1, 0});
        auto mesh = std::make_shared<Mesh>("Stick");
        mesh->SetPositions({{0, 0, 0}, {0, 2, 0}, {0, 1, 0}});
        mesh->SetTriangles({0, 1, 2});
        BoneWeight onRoot, onTip, shared;
        onTip.bones = {1, 0, 0, 0};
        shared.bones = {0, 1, 0, 0};
        shared.weights = {0.5f, 0.5f, 0, 0};
        mesh->SetBoneWeights({onRoot, onTip, shared});
        mesh->AddBlendShape("Reach", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
        const Mat4 meshToWorld = go.GetTransform().GetLocalToWorldMatrix();
        mesh->SetBindPoses({root->GetWorldToLocalMatrix() * meshToWorld, tip->GetWorldToLocalMatrix() * meshToWorld});
        renderer = &go.AddComponent<SkinnedMeshRenderer>();
        renderer->sharedMesh = mesh;
        renderer->bones = {Ref<Transform>(root), Ref<Transform>(tip)};
    }

    Engine engine;
    Transform* root = nullptr;
    Transform* tip = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
};

void ExpectNear(const Vec3& a, const Vec3& b) { EXPECT_LT(glm::length(a - b), 1e-4f) << a.x << " " << a.y << " " << a.z; }

TEST_F(RenderSkinning, VerticesFollowTheirBonesByWeight) {
    renderer->Skin();
    ExpectNear(renderer->GetSkinnedPositions()[1], {5, 2, 0});
    // Turn the tip 90 degrees about Z: its vertex (1 m above it) swings round.
    tip->SetLocalEulerAngles({0, 0, 90});
    renderer->Skin();
    const auto& p = renderer->GetSkinnedPositions();
    ExpectNear(p[0], {5, 0, 0});
    ExpectNear(p[1], tip->TransformPoint({0, 1, 0}));
    // Half on each bone: the vertex sits on the tip joint either way.
    ExpectNear(p[2], {5, 1, 0});
    // Moving the root carries everything.
    root->SetLocalPosition({0, 0, 3});
    renderer->Skin();
    ExpectNear(renderer->GetSkinnedPositions()[0], {5, 0, 3});
}

TEST_F(RenderSkinning, RenderingSkinsOncePerFrameAndBlendShapesAddBeforeTheBones) {
    GameObject::Create("Camera").AddComponent<Camera>().GetTransform().SetPosition({5, 1, -10});
    ASSERT_TRUE(renderer->SetBlendShapeWeight("Reach", 50));
    EXPECT_EQ(renderer->GetBlendShapeWeight(0), 50);
    tip->SetLocalEulerAngles({0, 0, 90});
    engine.Tick(1.0f / 60);
    // Half a metre along the tip's own X before it turns.
    ExpectNear(renderer->GetSkinnedPositions()[1], tip->TransformPoint({0.5f, 1, 0}));
    const auto& pass = engine.GetSystem<RenderSystem>().GetNullBackend()->GetLastFrame().at(0);
    ASSERT_EQ(pass.draws.size(), 1u);
    ExpectNear(pass.draws[0].mesh->GetPositions()[1], renderer->GetSkinnedPositions()[1]);
}

TEST_F(RenderSkinning, BadNamesAndMissingBonesAreLoggedNotFatal) {
    LogCapture log;
    EXPECT_FALSE(renderer->SetBlendShapeWeight("Sneeze", 100));
    renderer->SetBlendShapeWeight(7, 100);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Sneeze"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no blend shape 7"), 1);
    engine.DestroyNow(tip->GetGameObject());
    renderer->Skin();
    renderer->Skin();
    EXPECT_EQ(log.Count(LogLevel::Warning, "bind pose"), 1) << "logged once";
    // The orphaned vertex stays at its bind position, carried by the renderer.
    ExpectNear(renderer->GetSkinnedPositions()[1], {5, 2, 0});
}

TEST(RenderPuppetSkinning, TheHeadsVerticesFollowTheHeadBone) {
    Engine engine;
    GameObject& puppet = GameObject::Create("Puppet");
    SkinnedMeshRenderer& r = PuppetMeshBuilder::CreatePuppet(puppet);
    r.Skin();
    const std::vector<Vec3> before = r.GetSkinnedPositions();
    Transform& head = *r.bones[static_cast<size_t>(PuppetBone::Head)];
    head.SetLocalPosition(head.GetLocalPosition() + Vec3(0, 0, 0.5f));
    r.Skin();
    const auto& weights = r.sharedMesh->GetBoneWeights();
    for (size_t i = 0; i < before.size(); ++i) {
        const Vec3 moved = r.GetSkinnedPositions()[i] - before[i];
        if (weights[i].bones[0] == static_cast<uint16_t>(PuppetBone::Head)) ExpectNear(moved, {0, 0, 0.5f});
        else ExpectNear(moved, {0, 0, 0});
    }
}

TEST(RenderPuppetSkinning, WithNothingToDrawOnlyTheBoundsAreKeptAndTheyHoldEveryVertex) {
    // The headless game keeps no frames: the puppet is culled by bounds from
    // its bones' boxes, which must contain the skinned mesh in any pose, face
    // pulled included, without a vertex being skinned.
    Engine engine;
    RenderSystem& render = engine.GetSystem<RenderSystem>();
    render.GetNullBackend()->SetRecording(false);
    GameObject::Create("Camera").AddComponent<Camera>().GetTransform().SetPosition({0, 1, -6});
    GameObject& puppet = GameObject::Create("Puppet");
    puppet.GetTransform().SetPosition({0.3f, 0, 0});
    SkinnedMeshRenderer& r = PuppetMeshBuilder::CreatePuppet(puppet);
    auto bone = [&](PuppetBone b) -> Transform& { return *r.bones[static_cast<size_t>(b)]; };
    bone(PuppetBone::Spine).SetLocalEulerAngles({30, 0, 20});
    bone(PuppetBone::UpperArmRight).SetLocalEulerAngles({0, 0, -80});
    bone(PuppetBone::LowerLegLeft).SetLocalEulerAngles({60, 0, 0});
    r.SetBlendShapeWeight("Scream", 140); // overshooting, as a tween may
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(r.GetSkinnedPositions().empty());
    EXPECT_GT(render.GetLastFrameStats().drawItems, 0) << "still submitted, so counts match a drawn frame";
    Bounds bounds;
    ASSERT_TRUE(r.GetWorldBounds(bounds));

    r.Skin();
    Bounds exact{Vec3(1e30f), Vec3(-1e30f)};
    for (const Vec3& p : r.GetSkinnedPositions()) {
        exact.min = glm::min(exact.min, p);
        exact.max = glm::max(exact.max, p);
    }
    // The CPU path takes its bounds from the bones too, not from the vertices.
    Bounds skinned;
    ASSERT_TRUE(r.GetWorldBounds(skinned));
    for (const Bounds& b : {bounds, skinned})
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(b.min[axis], exact.min[axis] + 1e-4f) << axis;
            EXPECT_GE(b.max[axis], exact.max[axis] - 1e-4f) << axis;
            // Conservative (a turned box grows), but by less than a third of a metre.
            EXPECT_LT(exact.min[axis] - b.min[axis], 0.33f) << axis;
            EXPECT_LT(b.max[axis] - exact.max[axis], 0.33f) << axis;
        }
}

} // namespace
} // namespace wf::test
