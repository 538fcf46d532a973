#pragma once
// An engine drawing into an offscreen window with the GL backend, and helpers
// to make simple scenes and read the picture back.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace wf::test {

class GlSceneFixture : public ::testing::Test {
public:
    static float Distance(Color a, Color b);

protected:
    static constexpr int Width = 180;
    static constexpr int Height = 320;
    // Window size; the sandbox looks at a phone-sized picture.
    virtual int WindowWidth() const { return Width; }
    virtual int WindowHeight() const { return Height; }

    void SetUp() override;
    void TearDown() override;

    RenderSystem& Render() { return engine->GetSystem<RenderSystem>(); }
    // A camera at `position` looking along +Z.
    Camera& MakeCamera(const Vec3& position = {0, 0, -10}, Color background = {0.2f, 0.4f, 0.8f, 1});
    // A primitive with its own unlit material of `color` (exact pixels), or lit.
    MeshRenderer& MakeShape(PrimitiveType type, const Vec3& position, const Vec3& scale, Color color, bool lit = false,
                            int layer = 0);
    // Ticks one frame and reads it back; saved under the test binary folder as `name`.png.
    Image Frame(const std::string& name);

    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;
};

} // namespace wf::test
