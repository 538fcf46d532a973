// What each camera submits, read from the null backend.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSystem.h"

namespace wf::test {
namespace {

// Builds small scenes of boxes and cameras, ticks the engine once per picture and reads back the
// passes the null backend kept. No window or graphics context is involved.
class RenderCulling : public ::testing::Test {
protected:
    MeshRenderer& Shape(const char* name, int layer, const Vec3& position = {0, 0, 0}) {
        GameObject& go = GameObject::Create(name);
        go.SetLayer(layer);
        go.GetTransform().SetPosition(position);
        go.AddComponent<MeshFilter>().mesh = PrimitiveMesh::Get(PrimitiveType::Box);
        return go.AddComponent<MeshRenderer>();
    }
    Camera& MakeCamera(const char* name, float depth, uint32_t mask) {
        GameObject& go = GameObject::Create(name);
        // Ten metres back and looking along +Z, so shapes left at the default position are in
        // front of each camera.
        go.GetTransform().SetPosition({0, 0, -10});
        Camera& c = go.AddComponent<Camera>();
        c.depth = depth;
        c.cullingMask = mask;
        return c;
    }
    // Names of the objects each pass of the last frame drew, pass by pass.
    std::vector<std::vector<std::string>> Drawn() {
        std::vector<std::vector<std::string>> out;
        for (const CameraPass& pass : engine.GetSystem<RenderSystem>().GetNullBackend()->GetLastFrame()) {
            std::vector<std::string> names;
            for (const DrawItem& d : pass.draws) names.push_back(d.renderer->GetGameObject().GetName());
            // Sorted within a pass because the order of draws there is not under test. The passes
            // themselves keep their order, which is.
            std::sort(names.begin(), names.end());
            out.push_back(names);
        }
        return out;
    }
    Engine engine;
};

TEST_F(RenderCulling, EachCameraDrawsOnlyTheLayersInItsMaskInDepthOrder) {
    Shape("level", 0);
    Shape("hud", 12);
    Shape("dead", 9);
    // Made in the wrong order on purpose: depth decides.
    MakeCamera("overlay", 1, 1u << 12);
    // Every layer but 12, so the two masks share no layer and each shape belongs to one pass.
    MakeCamera("level camera", 0, 0xffffffffu & ~(1u << 12));
    engine.Tick(1.0f / 60);
    using V = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Drawn(), (V{{"dead", "level"}, {"hud"}}));
    const auto& passes = engine.GetSystem<RenderSystem>().GetNullBackend()->GetLastFrame();
    EXPECT_EQ(passes[0].camera->GetGameObject().GetName(), "level camera");
    EXPECT_EQ(engine.GetSystem<RenderSystem>().GetLastFrameStats().culledByLayer, 3) << "hud by the level camera; level and dead by the overlay";
}

TEST_F(RenderCulling, DisabledThingsAndThingsOutOfViewAreNotSubmitted) {
    MeshRenderer& hidden = Shape("hidden", 0);
    Shape("inactive", 0).GetGameObject().SetActive(false);
    // From the camera at z = -10 this box is 20 m behind. The next is 100 m to the side at a depth
    // of just 10 m, and the third is 2010 m away.
    Shape("behind", 0, {0, 0, -30});
    Shape("far left", 0, {-100, 0, 0});
    Shape("beyond far plane", 0, {0, 0, 2000});
    Shape("visible", 0, {1, 1, 5});
    Camera& off = MakeCamera("off", 5, ~0u);
    // A disabled camera yields no pass at all, not an empty one, which is why a single inner list
    // is expected below.
    off.SetEnabled(false);
    MakeCamera("camera", 0, ~0u);
    hidden.SetEnabled(false);
    engine.Tick(1.0f / 60);
    using V = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Drawn(), (V{{"visible"}}));
    // Counts the box behind, the one far left and the one beyond the far plane. The disabled
    // renderer and the inactive object are left out before the frustum test and do not add to it.
    EXPECT_EQ(engine.GetSystem<RenderSystem>().GetLastFrameStats().culledByFrustum, 3);

    hidden.SetEnabled(true);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Drawn(), (V{{"hidden", "visible"}}));
}

TEST_F(RenderCulling, ChangingTheMaskOrTheLayerTakesEffectNextFrame) {
    MeshRenderer& box = Shape("box", 3);
    Camera& camera = MakeCamera("camera", 0, 1u << 3);
    engine.Tick(1.0f / 60);
    using V = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Drawn(), (V{{"box"}}));
    box.GetGameObject().SetLayer(4);
    engine.Tick(1.0f / 60);
    // One pass with nothing in it: the camera still renders, but the box is now on layer 4 while
    // the mask holds just bit 3.
    EXPECT_EQ(Drawn(), (V{{}}));
    // Adds bit 4 beside bit 3, so the mask goes from 8 to 24 and the moved box is seen again.
    camera.cullingMask |= 1u << 4;
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Drawn(), (V{{"box"}}));
}

} // namespace
} // namespace wf::test
