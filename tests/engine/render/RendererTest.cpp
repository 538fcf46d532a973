// Materials, draw order and the camera-facing renderers, on the null backend.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSystem.h"

namespace wf::test {
namespace {

// Gives each test a fresh engine with one camera at z = -10 looking along +Z, so depth from the
// camera is z + 10. Tests place objects, call Frame() and inspect the draw list recorded by the
// null backend; no window or GPU is involved.
class RenderRenderers : public ::testing::Test {
protected:
    void SetUp() override { camera = &GameObject::Create("Camera").AddComponent<Camera>(); camera->GetTransform().SetPosition({0, 0, -10}); }
    // Creates a unit box with the given material in its first slot. The material is set as shared,
    // so passing the same pointer to several shapes makes them share one object.
    MeshRenderer& Shape(const char* name, const Vec3& position, std::shared_ptr<Material> material) {
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetPosition(position);
        go.AddComponent<MeshFilter>().mesh = PrimitiveMesh::Get(PrimitiveType::Box);
        MeshRenderer& r = go.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(std::move(material));
        return r;
    }
    // Runs one tick of a sixtieth of a second, which updates components as well as drawing, and
    // returns the first camera's pass. Changes made to a component show up in the draws only after
    // another call.
    const CameraPass& Frame() {
        engine.Tick(1.0f / 60);
        return engine.GetSystem<RenderSystem>().GetNullBackend()->GetLastFrame().at(0);
    }
    // Constructed before SetUp runs, so the camera object already has an engine to live in.
    Engine engine;
    Camera* camera = nullptr;
};

TEST_F(RenderRenderers, OwnMaterialInstancesLeaveSharedOnesAlone) {
    auto shared = std::make_shared<Material>(Color(0, 1, 0, 1), "Ground");
    MeshRenderer& a = Shape("a", {-1, 0, 0}, shared);
    MeshRenderer& b = Shape("b", {1, 0, 0}, shared);
    // Asking for the material gives this renderer its own copy in place of the shared one. From
    // here on "a" no longer follows changes to the shared material, which is why it stays red
    // below while "b" turns blue.
    a.GetMaterial().SetColor({1, 0, 0, 1});
    EXPECT_EQ(shared->color, Color(0, 1, 0, 1));
    EXPECT_EQ(b.GetSharedMaterial(), shared);
    // Tinting the shared material reaches every renderer still using it.
    shared->color = {0, 0, 1, 1};
    const CameraPass& pass = Frame();
    ASSERT_EQ(pass.draws.size(), 2u);
    for (const DrawItem& d : pass.draws) {
        const bool isA = d.renderer == &a;
        EXPECT_EQ(d.material.color, isA ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1));
    }
}

TEST_F(RenderRenderers, SetMaterialReplacesTheFirstAndExtraMaterialsDrawTheLastSubmeshAgain) {
    MeshRenderer& r = Shape("box", {0, 0, 0}, std::make_shared<Material>(Color::White(), "first"));
    auto overlay = std::make_shared<Material>(Color(1, 1, 0, 0.5f), "lightning");
    overlay->blendMode = BlendMode::Transparent;
    // The box has one submesh but now two materials. The surplus one has no submesh of its own, so
    // it draws the last one, index 0, a second time as an overlay.
    r.SetMaterials({r.GetSharedMaterial(), overlay});
    const CameraPass& pass = Frame();
    ASSERT_EQ(pass.draws.size(), 2u);
    EXPECT_EQ(pass.draws[0].material.name, "first");
    EXPECT_EQ(pass.draws[1].material.name, "lightning") << "transparent after opaque";
    EXPECT_EQ(pass.draws[1].subMesh, 0);
    // Only slot 0 is replaced; the overlay in slot 1 survives, so swapping the base look does not
    // lose an effect laid over it.
    r.SetMaterial(std::make_shared<Material>(Color::Black(), "dead"));
    EXPECT_EQ(r.GetMaterialCount(), 2);
    EXPECT_EQ(r.GetSharedMaterials()[1], overlay);
}

TEST_F(RenderRenderers, TransparentThingsComeAfterOpaqueOnesFarToNear) {
    auto glass = std::make_shared<Material>(Color(1, 1, 1, 0.5f), "glass");
    glass->blendMode = BlendMode::Transparent;
    auto solid = std::make_shared<Material>(Color::White(), "solid");
    Shape("near glass", {0, 0, 1}, glass);
    Shape("solid", {0, 0, 20}, solid);
    Shape("far glass", {0, 0, 30}, glass);
    Shape("mid glass", {0, 0, 10}, glass);
    // Depths from the camera are 11 for near glass, 20 for mid, 30 for solid and 40 for far. Solid
    // comes first although mid and near glass are closer: opaque things go first so that glass can
    // blend over them, and glass then runs 40, 20, 11.
    std::vector<std::string> order;
    for (const DrawItem& d : Frame().draws) order.push_back(d.renderer->GetGameObject().GetName());
    EXPECT_EQ(order, (std::vector<std::string>{"solid", "far glass", "mid glass", "near glass"}));
}

TEST_F(RenderRenderers, LineRibbonHasItsWidthFacesTheCameraAndMapsTheTexture) {
    LineRenderer& line = GameObject::Create("Web").AddComponent<LineRenderer>();
    line.SetPositions({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    line.SetWidth(0.4f, 0.2f);
    const CameraPass& pass = Frame();
    ASSERT_EQ(pass.draws.size(), 1u);
    EXPECT_FALSE(pass.draws[0].lit);
    const Mesh& ribbon = *line.GetRibbon();
    // Two vertices per point, in point order: 0 and 1 are the two edges at the start, 4 and 5
    // those at the end. The checks below rely on that layout.
    ASSERT_EQ(ribbon.GetVertexCount(), 6u);
    // Across the line and across the view: the camera looks along +Z, so the ribbon spreads along Y.
    EXPECT_NEAR(glm::length(ribbon.GetPositions()[0] - ribbon.GetPositions()[1]), 0.4f, 1e-4f);
    EXPECT_NEAR(glm::length(ribbon.GetPositions()[4] - ribbon.GetPositions()[5]), 0.2f, 1e-4f);
    EXPECT_NEAR(std::abs(ribbon.GetPositions()[0].y - ribbon.GetPositions()[1].y), 0.4f, 1e-4f);
    EXPECT_NEAR(ribbon.GetUvs()[4].x, 1, 1e-5f) << "stretch: u ends at 1";
    // The ribbon is rebuilt on the next frame, so the new mode needs another Frame() before the
    // UVs change. The line is 4 m long, hence u = 4 at its end.
    line.textureMode = LineTextureMode::Tile;
    Frame();
    EXPECT_NEAR(line.GetRibbon()->GetUvs()[4].x, 4, 1e-5f) << "tile: one repeat per metre";

    LogCapture log;
    // Three points have indices 0 to 2, so 3 is just past the end: it is reported with a warning
    // and does not lengthen the line.
    line.SetPosition(3, {0, 0, 0});
    EXPECT_EQ(log.Count(LogLevel::Warning, "line point 3"), 1);
    line.SetPositionCount(1);
    EXPECT_TRUE(Frame().draws.empty()) << "one point draws nothing";
}

TEST_F(RenderRenderers, ParticleBurstFallsFadesAndEnds) {
    GameObject& go = GameObject::Create("Sparks");
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    // Switched off so that the emission starts at the explicit Play() below and not on a first
    // frame.
    ps.playOnAwake = false;
    ps.burstCount = 20;
    ps.startLifetime = 1;
    ps.startSpeed = 0;
    ps.gravityModifier = 1;
    ps.simulationSpace = ParticleSimulationSpace::World;
    EXPECT_FALSE(ps.IsPlaying());
    ps.Play();
    // The burst is emitted inside Play() itself, before any time has been simulated.
    EXPECT_EQ(ps.GetParticleCount(), 20);
    EXPECT_TRUE(ps.IsPlaying());
    // Zero start speed leaves gravity as the only motion. Velocity is updated before position, so
    // one step of 0.5 s gives 0.5 x -4.905 = -2.4525 m; the exact formula would give half that.
    // The result depends on the step size, so splitting this call would change the expected
    // number.
    ps.Simulate(0.5f);
    // One Euler step of gravity: v = -4.905, then x += v dt.
    EXPECT_NEAR(ps.GetParticles()[0].position.y, -9.81f * 0.5f * 0.5f, 1e-4f);
    EXPECT_TRUE(ps.IsPlaying()) << "the cycle ended but sparks are still flying";
    // Brings the age to 0.5 + 0.6 = 1.1 s, past the lifetime of 1 s. With no live particles and no
    // emission left, the system stops counting as playing.
    ps.Simulate(0.6f);
    EXPECT_EQ(ps.GetParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());

    // Looping with a rate keeps emitting; Stop ends emission, not the live ones.
    ps.looping = true;
    ps.rateOverTime = 10;
    ps.burstCount = 0;
    ps.duration = 1;
    ps.Play();
    for (int i = 0; i < 25; ++i) ps.Simulate(0.1f); // 2.5 s
    // In a steady state the live count is rate times lifetime: 10 per second x 1 s = 10. The
    // margin of one allows for a particle born or expiring right at a step boundary. After 2.5 s
    // the 1 s cycle has wrapped twice, so a system that failed to loop would be empty by now.
    EXPECT_NEAR(ps.GetParticleCount(), 10, 1);
    ps.Stop();
    // After Stop() the system reports not playing even with particles alive, unlike the burst
    // above, which went on playing until its last spark died.
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_GT(ps.GetParticleCount(), 0);
    // 1.1 s outlasts the 1 s lifetime of even the newest particle, so an empty system proves that
    // nothing was emitted after the stop.
    ps.Simulate(1.1f);
    EXPECT_EQ(ps.GetParticleCount(), 0);
}

TEST_F(RenderRenderers, ParticlesInLocalSpaceMoveWithTheirObjectAndFaceTheCamera) {
    GameObject& go = GameObject::Create("Sparks");
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    ps.startSpeed = 0;
    ps.burstCount = 3;
    ps.startSize = 0.5f;
    // Moved before the first frame. Particles are kept relative to the object, yet the quads are
    // built in world space, so the mesh centre must land at x = 2.
    go.GetTransform().SetPosition({2, 0, 0});
    const CameraPass& pass = Frame();
    EXPECT_TRUE(ps.IsPlaying()) << "plays when first active";
    ASSERT_EQ(pass.draws.size(), 1u);
    EXPECT_TRUE(pass.draws[0].material.IsTransparent());
    const Mesh& quads = *pass.draws[0].mesh;
    // Three particles with four corners each, all in one mesh and one draw.
    ASSERT_EQ(quads.GetVertexCount(), 12u);
    EXPECT_NEAR(quads.GetBounds().GetCenter().x, 2, 1e-4f);
    // Camera-facing: each quad lies across the view (constant z for a camera
    // looking along +Z), 0.5 m wide and tall.
    for (size_t q = 0; q < 3; ++q) {
        const auto& p = quads.GetPositions();
        for (size_t k = 1; k < 4; ++k) EXPECT_NEAR(p[q * 4 + k].z, p[q * 4].z, 1e-5f);
        // Corner 2 lies diagonally opposite corner 0, so this one pair gives both the width and
        // the height. The signed differences also fix the corner order: 0 is low in x and y, 2 is
        // high in both.
        EXPECT_NEAR(p[q * 4 + 2].x - p[q * 4].x, 0.5f, 1e-4f);
        EXPECT_NEAR(p[q * 4 + 2].y - p[q * 4].y, 0.5f, 1e-4f);
    }
}

} // namespace
} // namespace wf::test
