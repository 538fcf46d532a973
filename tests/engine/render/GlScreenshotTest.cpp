// Offscreen GL frames checked pixel by pixel. Every frame is also saved as a
// PNG beside the test binary, to look at.
#include <cmath>

#include <gtest/gtest.h>

#include "GlSceneFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTexture.h"
#include "game/puppets/PuppetMeshBuilder.h"
#include "tools/sandboxes/RenderSandbox.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace wf::test {
namespace {

// Screen pixels are bottom-up; images are top-down.
Color At(const Image& image, int x, int yUp) { return image.GetPixel(x, image.GetHeight() - 1 - yUp); }

// The test colours lie far apart next to the tolerance: red and yellow differ by about 0.81 and
// red and green by about 1.07, so a pixel cannot pass for two of them.
constexpr Color Red{0.9f, 0.1f, 0.1f, 1};
constexpr Color Green{0.1f, 0.8f, 0.2f, 1};
constexpr Color Yellow{1.0f, 0.9f, 0.1f, 1};
// A straight-line distance over red, green and blue, each 0 to 1, with alpha ignored. 0.03 is
// under eight steps of an 8-bit channel, enough for rounding.
constexpr float Tolerance = 0.03f;

using RenderGlScreenshot = GlSceneFixture;

TEST_F(RenderGlScreenshot, BackgroundAtTheTopAndTheObjectAtTheCentre) {
    Camera& camera = MakeCamera();
    MakeShape(PrimitiveType::Box, {0, 0, 0}, {2, 2, 2}, Red);
    const Image image = Frame("background_and_centre");
    // Three rows below the top, well above the box, so this pixel shows what the camera cleared
    // to.
    EXPECT_LT(Distance(At(image, Width / 2, Height - 3), camera.backgroundColor), Tolerance);
    EXPECT_LT(Distance(At(image, Width / 2, Height / 2), Red), Tolerance);
    // The box lands where the camera says it does.
    const Vec3 edge = camera.WorldToScreenPoint({1, 0, -1});
    // The front face is 9 m away, where a metre covers about 30.8 pixels, so its right edge falls
    // near column 120.8. Looking two pixels to either side, at 118 and 122, keeps the check off
    // the edge pixel itself.
    EXPECT_LT(Distance(At(image, static_cast<int>(edge.x) - 2, Height / 2), Red), Tolerance);
    EXPECT_LT(Distance(At(image, static_cast<int>(edge.x) + 2, Height / 2), camera.backgroundColor), Tolerance);
}

TEST_F(RenderGlScreenshot, RightOfTheCameraIsRightOnScreenAndUpIsUp) {
    MakeCamera();
    MakeShape(PrimitiveType::Box, {2, 0, 0}, {1, 1, 1}, Red);
    MakeShape(PrimitiveType::Box, {0, 3, 0}, {1, 1, 1}, Green);
    const Image image = Frame("handedness");
    // With 60 degrees vertical at 10 m, 1 m is Height / 11.5 pixels.
    const float pxPerMetre = Height / (2 * 10 * std::tan(30 * math::Deg2Rad));
    // A metre is about 27.7 pixels here, so the red box is looked for at column 145 and the green
    // one at row 243. The front faces are half a metre nearer and so land slightly further out,
    // but the boxes are wide enough to cover these pixels.
    EXPECT_LT(Distance(At(image, static_cast<int>(Width / 2 + 2 * pxPerMetre), Height / 2), Red), Tolerance);
    EXPECT_LT(Distance(At(image, Width / 2, static_cast<int>(Height / 2 + 3 * pxPerMetre)), Green), Tolerance);
}

TEST_F(RenderGlScreenshot, FacesTurnedToTheSunAreBrighter) {
    MakeCamera();
    MeshRenderer& box = MakeShape(PrimitiveType::Box, {0, 0, 0}, {3, 3, 3}, Color::White(), true);
    // An eighth of a turn puts one upright edge towards the camera, with a face on either side of
    // the centre column.
    box.GetTransform().SetEulerAngles({0, 45, 0});
    GameObject& sun = GameObject::Create("Sun");
    sun.GetTransform().SetEulerAngles({0, 90, 0}); // shining along +X: lights the faces turned to -X
    sun.AddComponent<Light>().intensity = 0.6f;
    RenderSettings::Current().ambientLight = {0.3f, 0.3f, 0.3f, 1};
    const Image image = Frame("lit_faces");
    // Fifteen pixels to each side of that edge is well inside each face. The lit one should read
    // about 0.3 + 0.6 x 0.707 = 0.72, the other 0.3.
    const Color left = At(image, Width / 2 - 15, Height / 2), right = At(image, Width / 2 + 15, Height / 2);
    // Left face: ambient + 0.6 x cos 45; right face: ambient only.
    EXPECT_NEAR(left.r, 0.3f + 0.6f * std::sqrt(0.5f), Tolerance);
    EXPECT_NEAR(right.r, 0.3f, Tolerance);
}

TEST_F(RenderGlScreenshot, LinearFogTintsTheFarObjectMore) {
    MakeCamera();
    // These are the current settings the renderer reads, so they have to be in place before the
    // frame is drawn.
    RenderSettings& fog = RenderSettings::Current();
    fog.fog = true;
    fog.fogMode = FogMode::Linear;
    fog.fogColor = {0.9f, 0.9f, 0.9f, 1};
    fog.fogStartDistance = 0;
    fog.fogEndDistance = 60;
    // The near face is 10 m away less half the box, the far one 50 m.
    MakeShape(PrimitiveType::Box, {-1.5f, 0, 0.5f}, {1, 1, 1}, Red);
    MakeShape(PrimitiveType::Box, {7, 0, 40.5f}, {2, 2, 1}, Red);
    Camera& camera = *Camera::GetMain();
    const Image image = Frame("fog");
    // Aims at the middle of each front face: the boxes are one metre deep, so centres at z = 0.5
    // and 40.5 put the faces at 0 and 40.
    const Vec3 nearPx = camera.WorldToScreenPoint({-1.5f, 0, 0}), farPx = camera.WorldToScreenPoint({7, 0, 40});
    const Color nearC = At(image, static_cast<int>(nearPx.x), static_cast<int>(nearPx.y));
    const Color farC = At(image, static_cast<int>(farPx.x), static_cast<int>(farPx.y));
    // Fog by distance from the eye: f = (end - d) / (end - start).
    auto expected = [&](float d) { return Color::Lerp(fog.fogColor, Red, (60 - d) / 60); };
    // At 10 m five sixths of the box's own colour is left. The far face is 7 m to the side, so its
    // distance is about 50.5 m, not 50, and only about 16 percent is left. The near face is really
    // about 10.1 m away, which the wider tolerance absorbs.
    EXPECT_LT(Distance(nearC, expected(10)), 0.05f);
    EXPECT_LT(Distance(farC, expected(glm::length(Vec3(7, 0, 50)))), 0.05f);
    EXPECT_GT(Distance(nearC, farC), 0.4f);
}

TEST_F(RenderGlScreenshot, NothingIsDrawnBelowTheViewportsBottomEdge) {
    Camera& camera = MakeCamera();
    camera.rect = {0, 0.08f, 1, 1};
    MakeShape(PrimitiveType::Box, {0, 0, 0}, {50, 50, 1}, Red); // fills the whole view
    const Image image = Frame("viewport_bottom");
    // 0.08 of 320 is 25.6, which rounds to 26. Rows 0 to 25 must stay black and row 26 is the
    // first one drawn, so an error of one row fails the test.
    const int edge = static_cast<int>(std::lround(0.08f * Height));
    EXPECT_EQ(camera.GetPixelRect(), (PixelRect{0, edge, Width, Height - edge}));
    for (int x : {0, Width / 2, Width - 1}) {
        // No camera covers this strip, so black here also shows that the camera's blue clear keeps
        // to its own viewport.
        EXPECT_LT(Distance(At(image, x, edge - 1), Color::Black()), Tolerance) << x;
        EXPECT_LT(Distance(At(image, x, 0), Color::Black()), Tolerance) << x;
        EXPECT_LT(Distance(At(image, x, edge), Red), Tolerance) << x;
    }
    // Aspect follows the clipped viewport, so a square stays square.
    EXPECT_NEAR(camera.GetAspect(), static_cast<float>(Width) / (Height - edge), 1e-4f);
}

TEST_F(RenderGlScreenshot, OverlayCameraDrawsLayerTwelveOverTheLevelCamera) {
    Camera& level = MakeCamera();
    // Layer 12 is taken from the level camera and is the one layer the overlay has, so the bar can
    // come from the overlay alone.
    level.cullingMask &= ~(1u << 12);
    GameObject& overlayObject = GameObject::Create("Overlay Camera");
    overlayObject.GetTransform().SetPosition({0, 0, -10});
    Camera& overlay = overlayObject.AddComponent<Camera>();
    overlay.depth = 1;
    // Clearing the depth lets the bar pass in front of the nearer green box; leaving the colour
    // alone keeps the level picture around it.
    overlay.clearFlags = CameraClearFlags::DepthOnly;
    overlay.cullingMask = 1u << 12;
    MakeShape(PrimitiveType::Box, {0, 0, 0}, {3, 3, 3}, Green);
    // A bar behind the green box, sticking out on both sides.
    MakeShape(PrimitiveType::Box, {0, 0, 5}, {12, 1, 1}, Yellow, false, 12);
    // A point on the bar's front face that the box does not hide: it lands near column 156, while
    // the box ends near 138. Both cameras share a position and field of view, so the level
    // camera's answer holds for the overlay too.
    const Vec3 barEnd = level.WorldToScreenPoint({3.5f, 0, 4.5f});

    Image image = Frame("overlay_on");
    EXPECT_LT(Distance(At(image, Width / 2, Height / 2), Yellow), Tolerance) << "the overlay draws over nearer level objects";
    EXPECT_LT(Distance(At(image, static_cast<int>(barEnd.x), Height / 2), Yellow), Tolerance);
    EXPECT_LT(Distance(At(image, Width / 2, Height - 3), level.backgroundColor), Tolerance) << "the overlay keeps the colour";

    // The same scene without the overlay pass. The box shows again at the centre and the bar's end
    // turns to background.
    overlay.SetEnabled(false);
    image = Frame("overlay_off");
    EXPECT_LT(Distance(At(image, Width / 2, Height / 2), Green), Tolerance);
    EXPECT_LT(Distance(At(image, static_cast<int>(barEnd.x), Height / 2), level.backgroundColor), Tolerance)
        << "the level camera does not draw layer 12";
}

TEST_F(RenderGlScreenshot, LineRendererIsDrawnAndItsTextureOffsetScrolls) {
    MakeCamera();
    GameObject& go = GameObject::Create("Line");
    LineRenderer& line = go.AddComponent<LineRenderer>();
    // Six metres long and one wide, centred on y = 0, so it reaches half a metre up and the point
    // at y = 1.5 must show background.
    line.SetPositions({{-3, 0, 0}, {0, 0, 0}, {3, 0, 0}});
    line.SetWidth(1, 1);
    line.textureMode = LineTextureMode::Tile;
    Material& m = line.GetMaterial();
    m.mainTexture = ProceduralTexture::Checker(2, 1, Red, Yellow);
    // Tiling and scrolling take u past 1, so the texture has to repeat instead of stretching its
    // last column.
    m.mainTexture->wrapMode = WrapMode::Repeat;
    m.blendMode = BlendMode::Opaque;
    Camera& camera = *Camera::GetMain();
    // A point a quarter metre into the first tile: u = 0.25 + 3 (one repeat per metre).
    const Vec3 p = camera.WorldToScreenPoint({-2.75f, 0.25f, 0});
    const Vec3 above = camera.WorldToScreenPoint({0, 1.5f, 0});
    Image image = Frame("line");
    const Color before = At(image, static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_LT(Distance(At(image, static_cast<int>(above.x), static_cast<int>(above.y)), camera.backgroundColor), Tolerance);
    // Either colour will do: which column comes first is not the point, only that scrolling
    // changes it. A quarter of the way into a repeat is the middle of a column, so the point stays
    // clear of the seams before and after the shift.
    EXPECT_TRUE(Distance(before, Red) < Tolerance || Distance(before, Yellow) < Tolerance);

    // Half a repeat along u swaps the checker's columns.
    line.GetMaterial().SetTextureOffset({0.5f, 0});
    image = Frame("line_scrolled");
    const Color after = At(image, static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_TRUE(Distance(after, Red) < Tolerance || Distance(after, Yellow) < Tolerance);
    EXPECT_GT(Distance(before, after), 0.5f);
}

TEST_F(RenderGlScreenshot, SpriteShowsItsPictureUprightAndTinted) {
    MakeCamera();
    // Top row red | green, bottom row blue | white, as the PNG would hold it.
    Image picture(2, 2);
    picture.SetPixel(0, 0, Red);
    picture.SetPixel(1, 0, Green);
    picture.SetPixel(0, 1, {0.1f, 0.2f, 0.9f, 1});
    picture.SetPixel(1, 1, Color::White());
    auto texture = std::make_shared<Texture>(picture, "quadrants");
    // Without blending between texels each quadrant stays one flat colour, so a pixel in it can be
    // compared exactly.
    texture->filterMode = FilterMode::Point;
    GameObject& go = GameObject::Create("Sprite");
    SpriteRenderer& sprite = go.AddComponent<SpriteRenderer>();
    sprite.sprite = texture;
    sprite.size = {4, 4};
    Camera& camera = *Camera::GetMain();
    // The sprite spans -2 to 2 on both axes, which makes these the middles of two opposite
    // quadrants. Checking a diagonal pair catches a flip on either axis.
    const Vec3 topLeft = camera.WorldToScreenPoint({-1, 1, 0}), bottomRight = camera.WorldToScreenPoint({1, -1, 0});
    Image image = Frame("sprite");
    EXPECT_LT(Distance(At(image, static_cast<int>(topLeft.x), static_cast<int>(topLeft.y)), Red), Tolerance);
    EXPECT_LT(Distance(At(image, static_cast<int>(bottomRight.x), static_cast<int>(bottomRight.y)), Color::White()), Tolerance);

    // The tint multiplies the picture, so the white quadrant shows the tint itself.
    sprite.color = {0.5f, 0.5f, 0.5f, 1};
    image = Frame("sprite_tinted");
    EXPECT_LT(Distance(At(image, static_cast<int>(bottomRight.x), static_cast<int>(bottomRight.y)), {0.5f, 0.5f, 0.5f, 1}),
              Tolerance);
}

TEST_F(RenderGlScreenshot, ParticleBurstIsDrawn) {
    Camera& camera = MakeCamera();
    GameObject& go = GameObject::Create("Burst");
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    // With no speed the particles stay together near the centre. Five seconds of life outlast the
    // single short tick, and equal start and end colours keep their age from changing the result.
    ps.startSpeed = 0;
    ps.startSize = 2;
    ps.startLifetime = 5;
    ps.burstCount = 5;
    ps.startColor = Red;
    ps.endColor = Red;
    const Image image = Frame("particles");
    EXPECT_EQ(ps.GetParticleCount(), 5);
    EXPECT_LT(Distance(At(image, Width / 2, Height / 2), Red), 0.1f);
    EXPECT_LT(Distance(At(image, Width / 2, Height - 3), camera.backgroundColor), Tolerance);
}

// The face region of a puppet close-up: how many pixels two frames disagree on.
int ChangedPixels(const Image& a, const Image& b) {
    // Both images must be the same size, as the loops follow the first one's. The threshold of
    // 0.25 is far above Tolerance, so slight shading or rounding differences do not count and
    // clear changes of colour do.
    int changed = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (GlSceneFixture::Distance(a.GetPixel(x, y), b.GetPixel(x, y)) > 0.25f) ++changed;
    return changed;
}

TEST_F(RenderGlScreenshot, BlendShapesChangeTheFace) {
    // Close to the head and at its height: with the 30 degree view set below, the picture is about
    // 0.7 m tall at the puppet's centre.
    Camera& camera = MakeCamera({0, 1.72f, -1.3f});
    camera.fieldOfView = 30;
    GameObject& puppet = GameObject::Create("Puppet");
    // Turned half round to face the camera, which looks along +Z from the negative side.
    puppet.GetTransform().SetEulerAngles({0, 180, 0});
    SkinnedMeshRenderer& r = PuppetMeshBuilder::CreatePuppet(puppet);
    const Image neutral = Frame("face_Neutral");
    const int total = Width * Height;
    // The face is on screen: skin colour at the centre-ish, eyes white.
    int white = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) white += Distance(neutral.GetPixel(x, y), Color::White()) < 0.05f;
    // Of the 57600 pixels more than 288 must be near white. This guards the comparisons below,
    // which would mean little if the face were out of the picture.
    EXPECT_GT(white, total / 200) << "the eyes show";
    for (const std::string& name : PuppetMeshBuilder::GetExpressionNames()) {
        // The assert stops the test if a listed expression has no shape on the mesh.
        ASSERT_TRUE(r.SetBlendShapeWeight(name, 100));
        const Image face = Frame("face_" + name);
        EXPECT_GT(ChangedPixels(neutral, face), total / 300) << name;
        // Back to zero before the next name, so each picture shows one expression alone and the
        // last frame can match the neutral one.
        r.SetBlendShapeWeight(name, 0);
    }
    // Back to all-zero weights, back to the same picture.
    EXPECT_EQ(ChangedPixels(neutral, Frame("face_Neutral_again")), 0);
}

TEST_F(RenderGlScreenshot, DeadMaterialGreysTheBodyButKeepsTheFace) {
    Camera& camera = MakeCamera({0, 1.2f, -3.5f});
    camera.fieldOfView = 40;
    GameObject& puppet = GameObject::Create("Puppet");
    puppet.GetTransform().SetEulerAngles({0, 180, 0});
    SkinnedMeshRenderer& r = PuppetMeshBuilder::CreatePuppet(puppet);
    r.SetBlendShapeWeight("Sad", 100);
    // A spot on the front of the shirt, worked out once and used for both frames, as neither
    // camera nor puppet moves between them.
    const Vec3 belly = camera.WorldToScreenPoint({0, 1.15f, -0.13f});
    const Image alive = Frame("puppet_alive");
    r.SetMaterial(PuppetMeshBuilder::MakeDeadMaterial());
    const Image dead = Frame("puppet_dead");
    const Color a = At(alive, static_cast<int>(belly.x), static_cast<int>(belly.y));
    const Color d = At(dead, static_cast<int>(belly.x), static_cast<int>(belly.y));
    EXPECT_GT(a.b - a.r, 0.3f) << "the shirt is blue";
    // Grey means the channels are nearly equal, so red is compared with blue, the pair that
    // differed by more than 0.3 on the living puppet.
    EXPECT_LT(std::abs(d.r - d.b), 0.08f) << "dead is grey";
    int white = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) white += Distance(dead.GetPixel(x, y), Color::White()) < 0.05f;
    // Swapping the material must not paint over the whites of the eyes. The bar is lower than in
    // the close-up because the camera is further away and the eyes are much smaller.
    EXPECT_GT(white, 10) << "the eyes still show";
}

TEST_F(RenderGlScreenshot, TheVertexShaderSkinsAsTheCpuDoes) {
    // A posed puppet pulling a face, drawn skinned by the vertex shader and
    // then by the CPU: the same picture but for rounding at the edges.
    Camera& camera = MakeCamera({0, 1.1f, -3.2f});
    camera.fieldOfView = 45;
    GameObject& puppet = GameObject::Create("Puppet");
    puppet.GetTransform().SetEulerAngles({0, 160, 0});
    SkinnedMeshRenderer& r = PuppetMeshBuilder::CreatePuppet(puppet);
    // Turns a bone's enum value into its transform, so the renderer's bone list must follow the
    // order of PuppetBone.
    auto bone = [&](PuppetBone b) -> Transform& { return *r.bones[static_cast<size_t>(b)]; };
    bone(PuppetBone::UpperArmLeft).SetLocalEulerAngles({0, 0, 70});
    bone(PuppetBone::LowerArmLeft).SetLocalEulerAngles({0, 40, 30});
    bone(PuppetBone::UpperLegRight).SetLocalEulerAngles({-35, 0, 0});
    bone(PuppetBone::Head).SetLocalEulerAngles({10, 25, 0});
    ASSERT_TRUE(r.SetBlendShapeWeight("Happy", 60));
    auto& backend = static_cast<GlBackend&>(Render().GetBackend());
    // Without this the first picture might already come from the CPU, and the comparison would
    // pass without testing the shader.
    ASSERT_EQ(backend.GetSkinningPath(), SkinningPath::Gpu);
    const Image gpu = Frame("skin_gpu");
    EXPECT_TRUE(r.GetSkinnedPositions().empty()) << "no vertex was skinned on the CPU";
    backend.SetGpuSkinning(false);
    const Image cpu = Frame("skin_cpu");
    // The counterpart of the empty check above: positions exist now, so this frame did go through
    // the CPU path.
    ASSERT_FALSE(r.GetSkinnedPositions().empty());
    int puppetPixels = 0;
    // Counts what is not background. The colour repeats MakeCamera's default, so the two must be
    // changed together.
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) puppetPixels += Distance(cpu.GetPixel(x, y), Color(0.2f, 0.4f, 0.8f, 1)) > 0.05f;
    EXPECT_GT(puppetPixels, Width * Height / 20) << "the puppet fills the picture";
    // Allows one percent of the puppet's own pixels, not of the whole picture, so the empty
    // background does not loosen the check. With the least puppet accepted above, that is 28
    // pixels.
    EXPECT_LT(ChangedPixels(gpu, cpu), puppetPixels / 100);
    // A new expression reaches the shader too.
    backend.SetGpuSkinning(true);
    r.SetBlendShapeWeight("Happy", 0);
    // The pose stays as it was, so the change looked for below comes from the face alone. It fails
    // if the shader keeps using the earlier weights.
    r.SetBlendShapeWeight("Scream", 100);
    const Image screamGpu = Frame("skin_gpu_scream");
    EXPECT_GT(ChangedPixels(gpu, screamGpu), 20);
    backend.SetGpuSkinning(false);
    // The second expression is compared across both paths too, so a shader that changed the face
    // in the wrong way would still be caught.
    EXPECT_LT(ChangedPixels(screamGpu, Frame("skin_cpu_scream")), puppetPixels / 100);
}

// Same fixture with a larger window; SetUp asks these overrides for the size when it opens it.
class RenderGlSandbox : public GlSceneFixture {
protected:
    int WindowWidth() const override { return 540; }
    int WindowHeight() const override { return 960; }
};

TEST_F(RenderGlSandbox, ShowsSkyGroundAndTheBlackStripBelowTheLevel) {
    const RenderSandbox sandbox = BuildRenderSandbox();
    // Several frames before the one kept, so that the sparks have had time to appear.
    for (int i = 0; i < 10; ++i) engine->Tick(1.0f / 60);
    const Image image = Frame("sandbox");
    ASSERT_EQ(image.GetHeight(), 960);
    const int edge = static_cast<int>(std::lround(0.08f * 960));
    // The strip's edge is at row 77, from 76.8, and this looks at row 75. The next check is near
    // the top left corner, where the sky shows the plain clear colour.
    EXPECT_LT(Distance(At(image, 270, edge - 2), Color::Black()), Tolerance);
    EXPECT_LT(Distance(At(image, 2, 958), sandbox.camera->backgroundColor), Tolerance);
    EXPECT_GT(Render().GetLastFrameStats().drawCalls, 8);
    // Each GL's run of this test has its own file: they may run side by side.
    const std::string saved =
        std::string(WEBFLING_TEST_BINARY_DIR) + (window->IsGles() ? "/gles_" : "/") + "sandbox_saved.png";
    // No tick lies between Frame and this call, so both read the same picture. That is what allows
    // the comparison below to be exact, without a tolerance, and a file saved upside down would
    // fail it.
    ASSERT_TRUE(Render().SaveScreenshot(saved));
    EXPECT_EQ(Image::LoadPng(saved).GetPixels(), image.GetPixels()) << "the same frame, top row first";
    EXPECT_GT(sandbox.sparks->GetParticleCount(), 0);
}

} // namespace
} // namespace wf::test
