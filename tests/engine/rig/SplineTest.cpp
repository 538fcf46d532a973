// Paths by distance, projection onto them, and ribbons clipped to a range.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/rig/Spline.h"
#include "engine/rig/SplineMesh.h"
#include "engine/rig/SplinePath.h"
#include "engine/rig/SplineProjector.h"

namespace wf {
namespace {

TEST(SplineTest, PassesThroughItsPointsAndGoesByDistance) {
    // Uneven spacing: 1 m then 3 m along X.
    const Spline s({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
    // The end points are hit exactly: the start compares equal and the end lies within rounding of
    // (4, 0, 0).
    EXPECT_EQ(s.Evaluate(0.0f), Vec3(0, 0, 0));
    EXPECT_NEAR(glm::length(s.Evaluate(1.0f) - Vec3(4, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(s.Length(), 4.0f, 1e-3f);
    // A quarter of the 4 m length is 1 m, which is the middle control point. Stepping evenly
    // through the two spans would put 0.25 half way along the first one, near x = 0.5.
    EXPECT_NEAR(s.Evaluate(0.25f).x, 1.0f, 0.02f) << "a quarter of the length, not of the spans";
    // Fractions outside 0..1 hold at the ends: -1 gives x = 0 and 2 gives x = 4.
    EXPECT_NEAR(s.Evaluate(-1.0f).x, 0.0f, 1e-6f);
    EXPECT_NEAR(s.Evaluate(2.0f).x, 4.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(s.Tangent(0.5f), Vec3(1, 0, 0)), 1.0f, 1e-3f);
}

TEST(SplineTest, ACurveIsSmoothAndProjectionFindsHowFarAlong) {
    const Spline s({{0, 0, 0}, {2, 2, 0}, {4, 0, 0}}, 32);
    EXPECT_NEAR(s.Evaluate(0.5f).x, 2.0f, 0.01f);
    EXPECT_NEAR(s.Evaluate(0.5f).y, 2.0f, 0.01f);
    for (float f : {0.1f, 0.3f, 0.5f, 0.8f}) {
        // The curve lies in the plane z = 0, so a shift along Z is square to it at each point. The
        // nearest point on the path stays Evaluate(f), and Project has to give f back.
        const Vec3 beside = s.Evaluate(f) + Vec3(0, 0, 1); // off the path's plane
        EXPECT_NEAR(s.Project(beside), f, 0.01f) << f;
    }
    // Points beyond either end give exactly 0 or 1, so callers can compare without a tolerance.
    EXPECT_EQ(s.Project({-5, 0, 0}), 0.0f);
    EXPECT_EQ(s.Project({9, 0, 0}), 1.0f);
}

TEST(SplineTest, DegeneratePathsAnswerWithoutFailing) {
    const Spline none;
    EXPECT_EQ(none.Evaluate(0.5f), Vec3(0.0f));
    EXPECT_EQ(none.Project({1, 2, 3}), 0.0f);
    // With one point each fraction lands on it, and the tangent is zero because there is no
    // direction to normalize.
    const Spline one({{1, 2, 3}});
    EXPECT_EQ(one.Evaluate(0.7f), Vec3(1, 2, 3));
    EXPECT_EQ(one.Tangent(0.7f), Vec3(0.0f));
    // Two equal points make a path of zero length, where distance over length has no value; the
    // answer must still be 0 and not NaN.
    const Spline same({{1, 1, 1}, {1, 1, 1}});
    EXPECT_EQ(same.Project({0, 0, 0}), 0.0f);
}

TEST(SplineTest, TheRibbonShowsOnlyItsClipRangeAndTheProjectorWorksInWorldSpace) {
    Engine engine;
    GameObject& track = GameObject::Create("Track");
    track.GetTransform().SetPosition({10, 0, 0});
    track.AddComponent<SplinePath>().points = {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}};
    auto& mesh = track.AddComponent<SplineMesh>();
    mesh.width = 1.0f;
    GameObject& rider = GameObject::Create("Rider");
    auto& projector = track.AddComponent<SplineProjector>();
    projector.target = &rider.GetTransform();
    engine.Tick(0.02f);

    ASSERT_NE(mesh.GetMesh(), nullptr);
    EXPECT_EQ(track.GetComponent<MeshFilter>()->GetMesh(), mesh.GetMesh());
    // The mesh is in the track's local space: the track stands at x = 10, yet the far edge is at
    // 8.
    EXPECT_NEAR(mesh.GetMesh()->GetBounds().max.x, 8.0f, 1e-3f);
    EXPECT_NEAR(mesh.GetMesh()->GetBounds().max.z, 0.5f, 1e-3f) << "half the width either side";

    mesh.SetClipRange(0.25f, 0.5f);
    // The path is 8 m long, so the range 0.25 to 0.5 runs from 2 m to 4 m. There is no tick
    // between the call and the check, so the new range must already show in the mesh.
    EXPECT_NEAR(mesh.GetMesh()->GetBounds().min.x, 2.0f, 1e-3f);
    EXPECT_NEAR(mesh.GetMesh()->GetBounds().max.x, 4.0f, 1e-3f);
    // A start past the end counts as an empty range, not a swapped one; the mesh stays but has no
    // triangles.
    mesh.SetClipRange(0.6f, 0.2f);
    EXPECT_EQ(mesh.GetMesh()->GetTriangleCount(), 0u) << "an empty range shows nothing";

    // World x 16 less the track's 10 is 6 m in path space, and 6 / 8 = 0.75. The height of 3 m
    // does not change the nearest point.
    rider.GetTransform().SetPosition({16, 3, 0}); // 6 m along, above the path
    EXPECT_NEAR(projector.GetPercent(), 0.75f, 1e-3f);
}

} // namespace
} // namespace wf
