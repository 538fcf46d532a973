#include "GlSceneFixture.h"

#include <cmath>
#include <cstdlib>

#include <SDL.h>

#include "engine/render/MeshFilter.h"

namespace wf::test {

void GlSceneFixture::SetUp() {
    // Video and the GL library stay loaded for the whole test program. SDL
    // would otherwise unload EGL with each test's window and load it again
    // for the next, and each round leaks a little inside Mesa.
    static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    ASSERT_TRUE(videoUp) << SDL_GetError();
    WindowOptions options;
    options.width = WindowWidth();
    options.height = WindowHeight();
    options.hidden = true;
    options.title = "render test";
    // The same pictures through OpenGL ES 3.0, as a phone draws them.
    options.gles = std::getenv("WEBFLING_TEST_GLES") != nullptr;
    window = Window::Open(options);
    ASSERT_NE(window, nullptr) << "no offscreen GL window (is SDL_VIDEODRIVER=offscreen set?)";
    ASSERT_EQ(window->IsGles(), options.gles) << window->GetGlVersion();
    engine = std::make_unique<Engine>();
    auto backend = std::make_unique<GlBackend>(*window);
    ASSERT_TRUE(backend->IsReady());
    Render().SetBackend(std::move(backend));
}

void GlSceneFixture::TearDown() {
    // The backend's GL objects go before the context.
    engine.reset();
    window.reset();
}

Camera& GlSceneFixture::MakeCamera(const Vec3& position, Color background) {
    GameObject& go = GameObject::Create("Camera");
    go.SetTag("MainCamera");
    go.GetTransform().SetPosition(position);
    Camera& c = go.AddComponent<Camera>();
    c.backgroundColor = background;
    return c;
}

MeshRenderer& GlSceneFixture::MakeShape(PrimitiveType type, const Vec3& position, const Vec3& scale, Color color, bool lit,
                                         int layer) {
    GameObject& go = GameObject::Create("Shape");
    go.SetLayer(layer);
    go.GetTransform().SetPosition(position);
    go.GetTransform().SetLocalScale(scale);
    go.AddComponent<MeshFilter>().mesh = PrimitiveMesh::Get(type);
    MeshRenderer& r = go.AddComponent<MeshRenderer>();
    auto m = std::make_shared<Material>(color, "Test");
    m->lit = lit;
    r.SetSharedMaterial(m);
    return r;
}

Image GlSceneFixture::Frame(const std::string& name) {
    engine->Tick(1.0f / 60);
    Image image;
    EXPECT_TRUE(Render().GetBackend().ReadPixels(image));
    image.SavePng(std::string(WEBFLING_TEST_BINARY_DIR) + "/" + (window->IsGles() ? "gles_" : "") + name + ".png");
    return image;
}

float GlSceneFixture::Distance(Color a, Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

} // namespace wf::test
