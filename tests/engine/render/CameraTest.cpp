// Camera maths on the null backend's 540 x 960 screen.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace wf::test {
namespace {

// One camera set-up for the round trip below. Angles and field of view are in degrees, and the
// name becomes part of the test's name.
struct CameraCase {
    const char* name;
    Vec3 position;
    Vec3 euler;
    float fov;
    CameraRect rect;
    bool orthographic;
};

class RenderCameraRoundTrip : public ::testing::TestWithParam<CameraCase> {};

// Starts from points in the camera's own space, so the expected depth is known without repeating
// the projection maths. Each point goes to world space, then to the screen, and comes back both as
// a ray and as a point, so an error in one direction shows up as a mismatch.
TEST_P(RenderCameraRoundTrip, ScreenPointToRayMeetsWorldToScreenPoint) {
    Engine engine;
    const CameraCase& c = GetParam();
    GameObject& go = GameObject::Create("Camera");
    go.GetTransform().SetPosition(c.position);
    go.GetTransform().SetEulerAngles(c.euler);
    Camera& camera = go.AddComponent<Camera>();
    camera.fieldOfView = c.fov;
    camera.rect = c.rect;
    camera.orthographic = c.orthographic;
    const Transform& t = go.GetTransform();
    for (const Vec3 local : {Vec3(0, 0, 5), Vec3(1.5f, -2, 12), Vec3(-3, 4, 40), Vec3(0.2f, 0.1f, 0.5f)}) {
        const Vec3 world = t.TransformPoint(local);
        const Vec3 screen = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(screen.z, local.z, 1e-3f) << "z is the distance along the forward";
        // The ray through that pixel passes through the point.
        const Ray ray = camera.ScreenPointToRay(Vec2(screen));
        // The distance along the ray below is a plain dot product, which is right only for a unit
        // direction.
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
        const Vec3 toPoint = world - ray.origin;
        const float along = glm::dot(toPoint, ray.direction);
        EXPECT_GT(along, 0);
        // Taking the part along the ray away from toPoint leaves the sideways miss. The allowance
        // grows with distance because rounding does too: 0.011 at 10 m, 0.041 at 40 m.
        EXPECT_LT(glm::length(toPoint - ray.direction * along), 1e-3f * (1 + along)) << c.name;
        // And back: the screen point at that depth is the point.
        EXPECT_LT(glm::length(camera.ScreenToWorldPoint(screen) - world), 2e-3f * (1 + local.z)) << c.name;
    }
}

// The cases cover no rotation, rotation on all three axes, two partial viewports and a parallel
// projection. LevelViewport starts 0.08 up with height 1, so it runs off the top of the screen and
// also tests clipping. The last argument names each case; GoogleTest needs those names unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(RenderCameras, RenderCameraRoundTrip,
                         ::testing::Values(CameraCase{"Plain", {0, 0, 0}, {0, 0, 0}, 60, {}, false},
                                           CameraCase{"Turned", {3, 2, -8}, {20, 35, 10}, 45, {}, false},
                                           CameraCase{"LevelViewport", {0, 5, -10}, {15, 0, 0}, 60, {0, 0.08f, 1, 1}, false},
                                           CameraCase{"SideViewport", {1, 1, 1}, {0, 270, 0}, 90, {0.25f, 0.1f, 0.5f, 0.5f}, false},
                                           CameraCase{"Orthographic", {0, 0, -5}, {0, 30, 0}, 60, {}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderCamera, ScreenIsBottomUpAndTheViewLooksAlongPlusZ) {
    Engine engine;
    Camera& camera = GameObject::Create("Camera").AddComponent<Camera>();
    // The untouched camera sits at the origin and fills the screen, so a point straight ahead
    // lands at half of 540 and half of 960.
    const Vec3 centre = camera.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 270, 1e-3f);
    EXPECT_NEAR(centre.y, 480, 1e-3f);
    EXPECT_GT(camera.WorldToScreenPoint({1, 0, 10}).x, 270) << "+X is right";
    EXPECT_GT(camera.WorldToScreenPoint({0, 1, 10}).y, 480) << "+Y is up, from the bottom";
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -10}).z, 0) << "behind the camera";
    // The top of a 60 degree view at 10 m is 10 tan 30 up.
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 10 * std::tan(30 * math::Deg2Rad), 10}).y, 960, 1e-2f);
    const Ray ray = camera.ScreenPointToRay(Vec2(270, 480));
    EXPECT_LT(glm::length(ray.direction - Vec3(0, 0, 1)), 1e-5f);
    // Rays start on the near plane, not at the camera's position.
    EXPECT_NEAR(ray.origin.z, camera.nearClipPlane, 1e-4f);
}

TEST(RenderCamera, PixelRectIsTheRectClippedToTheScreen) {
    Engine engine;
    Camera& camera = GameObject::Create("Camera").AddComponent<Camera>();
    camera.rect = {0, 0.08f, 1, 1};
    // 0.08 of 960 is 76.8, which rounds to 77. The rect would end at 1.08 of the height, so it is
    // cut at the top and 960 - 77 = 883 rows remain.
    EXPECT_EQ(camera.GetPixelRect(), (PixelRect{0, 77, 540, 883}));
    camera.rect = {-0.5f, 0.5f, 1, 0.25f};
    // The rect spans -0.5 to 0.5 of the width; the part left of the screen is dropped, leaving 270
    // columns from 0. The aspect below is that of the clipped rectangle, 1.125.
    EXPECT_EQ(camera.GetPixelRect(), (PixelRect{0, 480, 270, 240}));
    EXPECT_NEAR(camera.GetAspect(), 270.0f / 240.0f, 1e-6f);
}

TEST(RenderCamera, MainIsTheEnabledCameraTaggedMainCamera) {
    Engine engine;
    EXPECT_EQ(Camera::GetMain(), nullptr);
    Camera& other = GameObject::Create("Other").AddComponent<Camera>();
    GameObject& mainObject = GameObject::Create("Main");
    mainObject.SetTag("MainCamera");
    Camera& main = mainObject.AddComponent<Camera>();
    EXPECT_EQ(Camera::GetMain(), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Camera::GetMain(), nullptr);
    // Enabled again before its object is switched off, so the next null can come only from the
    // inactive object.
    main.SetEnabled(true);
    mainObject.SetActive(false);
    EXPECT_EQ(Camera::GetMain(), nullptr);
    (void)other;
}

} // namespace
} // namespace wf::test
