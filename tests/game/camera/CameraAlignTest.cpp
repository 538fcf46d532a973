#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "game/camera/CameraAlign.h"
#include "game/core/GameEvents.h"
#include "game/levels/LevelConfiguration.h"

namespace wf {
namespace {

using Type = CameraAlign::ColliderType;

// A camera at the origin looking along +Z (60 degrees high) and one wall of
// each kind, on a screen of the size each test picks.
class WallFixture : public ::testing::Test {
protected:
    Engine engine;
    Camera* cam = nullptr;
    LevelConfiguration config;
    CameraAlign* walls[4] = {};

    void SetUp() override {
        Screen(500, 1000);
        GameObject& camObject = GameObject::Create("LevelCamera");
        camObject.SetTag("MainCamera");
        cam = &camObject.AddComponent<Camera>();
        cam->fieldOfView = 60;
        for (Type type : {Type::Left, Type::Right, Type::Up, Type::Forward}) {
            GameObject& wall = GameObject::Create("Wall");
            BoxCollider& box = wall.AddComponent<BoxCollider>();
            // 1 m thick across the edge it closes, large along it.
            box.size = type == Type::Up ? Vec3(40, 1, 40) : type == Type::Forward ? Vec3(40, 40, 1) : Vec3(1, 40, 40);
            CameraAlign& align = wall.AddComponent<CameraAlign>();
            align.myCol = Ref<Collider>(&box);
            align.typeOfCollider = type;
            align.refPoint = Ref<Transform>(&GameObject::Create("Ref").GetTransform());
            walls[static_cast<int>(type)] = &align;
        }
        config.leftColliderOffset = {-0.5f, 0, 0};
        config.rightColliderOffset = {0.5f, 0, 0};
        config.topColliderOffset = {0, 1, 0};
    }
    void Screen(int w, int h) { engine.GetSystem<RenderSystem>().GetNullBackend()->SetSize(w, h); }
    CameraAlign& Wall(Type t) { return *walls[static_cast<int>(t)]; }
    Vec3 At(Type t) { return Wall(t).GetTransform().GetPosition(); }
    bool ColliderOn(Type t) { return Wall(t).myCol->IsEnabled(); }
    void Run(float seconds) {
        for (float s = 0; s < seconds - 1e-4f; s += 0.01f) engine.Tick(0.01f);
    }
    void StartLevel() {
        engine.Tick(0.01f);
        GameEvents::OnUpdateLevelConfigs.Send(&config);
        Run(0.5f);
    }
};

TEST_F(WallFixture, WallsSitOnTheViewEdgesForEachAspectRatioAndRefitOnResize) {
    // Half the view's height and width at 10 m: h = 2 * 10 * tan(30 deg).
    const float halfH = 10 * std::tan(glm::radians(30.0f));
    struct Case {
        int w, h;
    };
    StartLevel();
    for (Case c : {Case{500, 1000}, Case{1080, 1920}, Case{1080, 2520}, Case{1536, 2048}, Case{1920, 1080}}) {
        Screen(c.w, c.h); // a live resize: the walls follow within a frame
        engine.Tick(0.01f);
        const float halfW = halfH * c.w / c.h;
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_NEAR(At(Type::Left).x, -halfW - 0.5f, 1e-3f);
        EXPECT_NEAR(At(Type::Right).x, halfW + 0.5f, 1e-3f);
        EXPECT_NEAR(At(Type::Up).y, halfH + 1, 1e-3f);
        EXPECT_NEAR(At(Type::Left).z, 10, 1e-4f);
        // The reference point takes the edge itself, without the offset.
        EXPECT_NEAR(Wall(Type::Left).refPoint->GetPosition().x, -halfW, 1e-3f);
        // Facing along the sight line through the un-offset edge point.
        const Vec3 sight = glm::normalize(Vec3(halfW, 0, 10));
        EXPECT_NEAR(glm::dot(Wall(Type::Right).GetTransform().GetForward(), sight), 1, 1e-4f);
    }
    // The worked example: 60 degrees, aspect 0.5, 10 m: the left edge 2.887 m left.
    Screen(500, 1000);
    engine.Tick(0.01f);
    EXPECT_NEAR(Wall(Type::Left).refPoint->GetPosition().x, -2.887f, 1e-3f);
}

TEST_F(WallFixture, ForwardWallKeepsItsOffsetAndSideWallsTakeTheLevels) {
    Wall(Type::Forward).offset = {0, 0, 3};
    Wall(Type::Left).offset = {9, 9, 9};
    config.useContinuousWallColliders = true;
    StartLevel();
    EXPECT_EQ(Wall(Type::Forward).offset, Vec3(0, 0, 3));
    EXPECT_NEAR(At(Type::Forward).z, 13, 1e-4f);
    EXPECT_EQ(Wall(Type::Left).offset, config.leftColliderOffset);
    EXPECT_TRUE(Wall(Type::Left).useContinuousCollision);
}

TEST_F(WallFixture, FitWaitsForTheCameraAndTheColliderComesBackInRealTime) {
    Wall(Type::Left).GetTransform().SetPosition({50, 50, 50});
    engine.Tick(0.01f);
    GameEvents::OnUpdateLevelConfigs.Send(&config);
    Run(0.1f);
    EXPECT_EQ(At(Type::Left), Vec3(50, 50, 50)) << "fitted before the level's camera was set up";
    Time::SetTimeScale(0.25f);
    Run(0.08f); // 0.12 s of game time in all: the fit (at 0.15 s of game time) is still ahead
    EXPECT_EQ(At(Type::Left), Vec3(50, 50, 50));
    EXPECT_TRUE(ColliderOn(Type::Left));
    Run(0.16f); // the fit came about 0.04 s of real time ago
    ASSERT_NE(At(Type::Left), Vec3(50, 50, 50));
    EXPECT_FALSE(ColliderOn(Type::Left)) << "the collider is off just after the jump";
    Run(0.13f); // 0.17 s of real time but only 0.04 s of game time since the fit
    EXPECT_TRUE(ColliderOn(Type::Left));
    Time::SetTimeScale(1);
}

TEST_F(WallFixture, WithoutAMainCameraTheWallStaysOffAndUnmoved) {
    cam->GetGameObject().SetTag("Untagged");
    Wall(Type::Up).GetTransform().SetPosition({1, 2, 3});
    StartLevel();
    EXPECT_EQ(At(Type::Up), Vec3(1, 2, 3));
    EXPECT_FALSE(ColliderOn(Type::Up));
    Run(1);
    EXPECT_FALSE(ColliderOn(Type::Up));
}

TEST_F(WallFixture, OnlyContinuousWallsFollowAMovingCamera) {
    StartLevel();
    const Vec3 leftBefore = At(Type::Left);
    cam->GetTransform().SetPosition({3, 0, 0});
    Run(0.1f);
    EXPECT_EQ(At(Type::Left), leftBefore);

    config.useContinuousWallColliders = true;
    StartLevel();
    cam->GetTransform().SetPosition({5, 0, 0});
    engine.Tick(0.01f);
    EXPECT_NEAR(At(Type::Left).x, leftBefore.x + 5, 1e-3f);
    EXPECT_TRUE(ColliderOn(Type::Left)) << "refits keep the collider on";
}

TEST_F(WallFixture, AThrownBodyBouncesOffTheSideWallBackIntoView) {
    // The wall is 1 m thick and half of it sits outside: its inner face is on the edge.
    Wall(Type::Forward).GetGameObject().SetActive(false);
    StartLevel();
    GameObject& ball = GameObject::Create("Ball");
    ball.GetTransform().SetPosition({0, 0, 10});
    SphereCollider& sphere = ball.AddComponent<SphereCollider>();
    sphere.radius = 0.2f;
    sphere.bounciness = 1;
    Rigidbody& body = ball.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.SetVelocity({-30, 0, 0});
    float leftmost = 0;
    for (int i = 0; i < 100; ++i) {
        engine.Tick(0.01f);
        leftmost = std::min(leftmost, ball.GetTransform().GetPosition().x);
    }
    const float edge = Wall(Type::Left).refPoint->GetPosition().x;
    EXPECT_GT(leftmost, edge - 0.5f) << "the ball went through the wall";
    EXPECT_GT(body.GetVelocity().x, 0) << "the ball did not come back";
}

} // namespace
} // namespace wf
