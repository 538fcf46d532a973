/*
 * Checks mesh data on the CPU, without drawing a frame. Primitives are looked up by name and by
 * type and tested for size and winding, a plain mesh is fed data that does not fit its vertices,
 * and the puppet mesh is built from a skeleton. The puppet tests depend on order: the skeleton's
 * bones come first, and the builder then shapes the body around their current positions.
 */
#include <set>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/PrimitiveMesh.h"
#include "game/puppets/PuppetMeshBuilder.h"

namespace wf::test {
namespace {

struct PrimitiveCase {
    PrimitiveType type;
    const char* name;
    Vec3 size; // expected bounds size, metres
};

class RenderPrimitive : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(RenderPrimitive, HasItsSizeAndEveryTriangleFacesOutward) {
    const auto mesh = PrimitiveMesh::Find(GetParam().name);
    ASSERT_NE(mesh, nullptr);
    // Pointer equality: lookup by name and by type must give the same mesh object, not two equal
    // copies.
    EXPECT_EQ(mesh, PrimitiveMesh::Get(GetParam().type)) << "shared";
    const Bounds b = mesh->GetBounds();
    EXPECT_LT(glm::length((b.max - b.min) - GetParam().size), 1e-4f);
    ASSERT_GT(mesh->GetTriangleCount(), 0u);
    const auto& p = mesh->GetPositions();
    const auto& idx = mesh->GetIndices();
    const Vec3 centre = b.GetCenter();
    for (size_t t = 0; t < idx.size(); t += 3) {
        const Vec3 a = p[idx[t]], bb = p[idx[t + 1]], c = p[idx[t + 2]];
        // With corners a, bb, c the normal is (bb - a) x (c - a), so swapping two indices reverses
        // its sign. For a quad corner order (0,0,0), (0,1,0), (1,0,0) it is (0,0,-1), the
        // direction expected below. The flat shapes need a fixed direction because their centre
        // lies in their own plane: centroid minus centre would be at right angles to the normal
        // and the dot product would be zero.
        const Vec3 n = glm::cross(bb - a, c - a);
        ASSERT_GT(glm::length(n), 1e-9f) << "degenerate triangle " << t / 3;
        // Clockwise from the front: the cross product points away from the inside.
        const Vec3 out = GetParam().type == PrimitiveType::Plane ? Vec3(0, 1, 0)
                         : GetParam().type == PrimitiveType::Quad ? Vec3(0, 0, -1)
                                                                  : (a + bb + c) / 3.0f - centre;
        EXPECT_GT(glm::dot(n, out), 0) << GetParam().name << " triangle " << t / 3;
    }
    EXPECT_EQ(mesh->GetUvs().size(), mesh->GetVertexCount());
}

// The name serves twice, as the key for the lookup and as the suffix of the test's name, so it
// must stay unique and use only characters that gtest accepts there.
INSTANTIATE_TEST_SUITE_P(RenderPrimitives, RenderPrimitive,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Box, "Cube", {1, 1, 1}},
                                           PrimitiveCase{PrimitiveType::Sphere, "Sphere", {1, 1, 1}},
                                           PrimitiveCase{PrimitiveType::Capsule, "Capsule", {1, 2, 1}},
                                           PrimitiveCase{PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}},
                                           PrimitiveCase{PrimitiveType::Plane, "Plane", {10, 0, 10}},
                                           PrimitiveCase{PrimitiveType::Quad, "Quad", {1, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderMesh, RefusesDataThatDoesNotMatchItsVertices) {
    LogCapture log;
    Mesh mesh("Bad");
    mesh.SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const uint64_t version = mesh.GetVersion();
    // Four refusals against three vertices: one UV where three are needed, index 5 where 2 is the
    // highest, two indices that make no whole triangle, and one delta where three are needed. Each
    // one logs a single error naming the mesh, which gives the count of 4 below.
    EXPECT_FALSE(mesh.SetUvs({{0, 0}}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 5}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));
    EXPECT_EQ(mesh.AddBlendShape("Half", {{0, 0, 0}}), -1);
    EXPECT_EQ(mesh.GetVersion(), version) << "refused data changes nothing";
    EXPECT_EQ(log.Count(LogLevel::Error, "\"Bad\""), 4);
    EXPECT_TRUE(mesh.SetTriangles({0, 1, 2}));
    EXPECT_GT(mesh.GetVersion(), version);
    // Fewer vertices drop what no longer fits.
    mesh.SetPositions({{0, 0, 0}});
    // With one vertex left, indices 1 and 2 point past the end, so the triangles go, and their
    // submesh with them.
    EXPECT_EQ(mesh.GetSubMeshCount(), 0);
}

TEST(RenderPuppetMesh, IsSkinnedToTwelveNamedBonesWithFiveExpressions) {
    Engine engine;
    GameObject& root = GameObject::Create("Puppet");
    const std::vector<Transform*> bones = PuppetSkeleton::CreateSkeleton(root.GetTransform());
    ASSERT_EQ(bones.size(), 12u);
    // The bone list is indexed by the enum, so its order must match PuppetBone while the parenting
    // follows the slash-separated path.
    EXPECT_EQ(root.GetTransform().Find("pelvis/spine/chest/head"), bones[static_cast<size_t>(PuppetBone::Head)]);
    EXPECT_EQ(root.GetTransform().Find("pelvis/upperLegRight/lowerLegRight"), bones[static_cast<size_t>(PuppetBone::LowerLegRight)]);
    const auto mesh = PuppetMeshBuilder::Build(bones, root.GetTransform());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetSubMeshCount(), 2);
    EXPECT_EQ(mesh->GetBindPoses().size(), 12u);
    ASSERT_EQ(mesh->GetBoneWeights().size(), mesh->GetVertexCount());
    std::set<int> used;
    for (const BoneWeight& w : mesh->GetBoneWeights()) {
        EXPECT_LT(w.bones[0], 12);
        used.insert(w.bones[0]);
    }
    // Every index was below 12, so 12 different values mean that each of 0 to 11 occurs at least
    // once as a first bone.
    EXPECT_EQ(used.size(), 12u) << "every bone carries part of the body";
    for (const std::string& name : PuppetMeshBuilder::GetExpressionNames()) EXPECT_GE(mesh->GetBlendShapeIndex(name), 0) << name;
    // Code may pass the enum value straight in as the blend shape index, so shapes must be added
    // in enum order.
    EXPECT_EQ(mesh->GetBlendShapeIndex("Scream"), static_cast<int>(PuppetExpression::Scream));
    // About 1.9 m tall, standing on the root, face towards +Z.
    const Bounds b = mesh->GetBounds();
    EXPECT_NEAR(b.min.y, 0, 0.05f);
    EXPECT_NEAR(b.max.y, 1.92f, 0.05f);
    const BlendShape& scream = mesh->GetBlendShape(0);
    for (size_t i = 0; i < scream.deltas.size(); ++i)
        if (glm::length(scream.deltas[i]) > 0) {
            EXPECT_GT(mesh->GetPositions()[i].z, 0.1f) << "only the face moves";
        }
}

TEST(RenderPuppetMesh, FollowsOtherProportionsAndRefusesMissingBones) {
    Engine engine;
    GameObject& root = GameObject::Create("Tall");
    std::vector<Transform*> bones = PuppetSkeleton::CreateSkeleton(root.GetTransform());
    // The builder reads the bones where they stand: raising the pelvis from 0.88 m to 1.4 m lifts
    // everything parented to it, so the top moves from 1.92 m to 2.44 m.
    bones[static_cast<size_t>(PuppetBone::Pelvis)]->SetLocalPosition({0, 1.4f, 0}); // 0.52 m higher
    const auto tall = PuppetMeshBuilder::Build(bones, root.GetTransform());
    ASSERT_NE(tall, nullptr);
    EXPECT_NEAR(tall->GetBounds().max.y, 1.92f + 0.52f, 0.05f);
    LogCapture log;
    // One missing bone is enough to refuse the whole mesh: the result is null with one error, not
    // a partly built body.
    bones[3] = nullptr;
    EXPECT_EQ(PuppetMeshBuilder::Build(bones, root.GetTransform()), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "puppet mesh"), 1);
}

} // namespace
} // namespace wf::test
