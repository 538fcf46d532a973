/*
 * Checks the camera noise by itself and then as a rig applies it to the scene's main camera. The
 * fixture puts the noise and the rig on one object and the camera on another, ticks the engine,
 * and reads the camera position from the frame recorded by the null render backend. That position
 * is compared with the camera's transform after the tick: the offset has to show in the first and
 * be gone from the second. The last test destroys the camera under a running rig.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/rig/CameraNoise.h"
#include "engine/rig/VirtualCamera.h"

namespace wf {
namespace {

TEST(CameraNoise, GradientNoiseIsBoundedContinuousAndZeroOnTheLattice) {
    float previous = CameraNoise::Gradient1D(0, 7);
    float largest = 0;
    // The 4000 samples run from 0 to 4, so the checks cross several lattice points, where a badly
    // joined curve would jump. The allowed change of 0.01 per 0.001 step is a slope of at most 10.
    for (int i = 1; i <= 4000; ++i) {
        const double x = i * 0.001;
        const float v = CameraNoise::Gradient1D(x, 7);
        EXPECT_LE(std::fabs(v), 1.0f) << x;
        // Smooth: a step of a thousandth of a wobble moves the value little.
        EXPECT_LT(std::fabs(v - previous), 0.01f) << x;
        largest = std::max(largest, std::fabs(v));
        previous = v;
    }
    EXPECT_GT(largest, 0.2f); // it does wobble
    // Negative cells are included because rounding toward zero, in place of down, would go wrong
    // only below 0.
    for (int cell = -3; cell <= 3; ++cell) EXPECT_FLOAT_EQ(CameraNoise::Gradient1D(cell, 7), 0.0f);
    EXPECT_NE(CameraNoise::Gradient1D(0.5, 7), CameraNoise::Gradient1D(0.5, 8)); // seeds differ
}

class RigFixture : public ::testing::Test {
protected:
    Engine engine;
    Camera* cam = nullptr;
    CameraNoise* noise = nullptr;
    VirtualCamera* rig = nullptr;
    const Vec3 base{1, 2, -10};

    void SetUp() override {
        engine.GetSystem<RenderSystem>();
        GameObject& camObject = GameObject::Create("LevelCamera");
        // The rig is never handed this camera; the fixture only tags it, and the tests then expect
        // the rig to act on it.
        camObject.SetTag("MainCamera");
        camObject.GetTransform().SetPosition(base);
        cam = &camObject.AddComponent<Camera>();
        GameObject& rigObject = GameObject::Create("Rig");
        noise = &rigObject.AddComponent<CameraNoise>();
        rig = &rigObject.AddComponent<VirtualCamera>();
    }
    Vec3 DrawnPosition() {
        const auto& passes = engine.GetSystem<RenderSystem>().GetNullBackend()->GetLastFrame();
        EXPECT_FALSE(passes.empty());
        // With no pass recorded the result is NaN, which equals nothing, so the caller's
        // comparison with base fails as well. The check above is an EXPECT because gtest's ASSERT
        // macros need a function returning void.
        return passes.empty() ? Vec3(NAN) : passes.front().cameraPosition;
    }
};

TEST_F(RigFixture, NoiseIsSeenInTheDrawnFrameAndNeverLeftOnTheCamera) {
    engine.Tick(1.0f / 60);
    EXPECT_EQ(DrawnPosition(), base) << "a silent stage leaves the camera alone";

    noise->SetAmplitudeGain(2);
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        engine.Tick(1.0f / 60);
        largest = std::max(largest, glm::length(DrawnPosition() - base));
        // The drawn frame carries the offset, but after the tick the transform must equal base
        // exactly. Any remainder would add up frame by frame and make the camera drift.
        EXPECT_EQ(cam->GetTransform().GetPosition(), base) << "frame " << i << ": the offset outlived the frame";
        EXPECT_EQ(cam->GetTransform().GetRotation(), Quat(1, 0, 0, 0));
    }
    EXPECT_GT(largest, 0.005f);
    // Each axis of the noise stays within 1, so the offset is never longer than the gain of 2
    // times the length of the amplitude vector.
    EXPECT_LE(largest, 2 * glm::length(noise->positionAmplitude));

    noise->SetAmplitudeGain(0);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(DrawnPosition(), base);
}

TEST_F(RigFixture, FrequencyGainSetsTheRateAndADestroyedCameraIsLetGo) {
    noise->SetAmplitudeGain(1);
    // The amplitude stays at 1, so an equal offset in two frames means that time stands still, not
    // that the noise is silent.
    noise->SetFrequencyGain(0);
    engine.Tick(1.0f / 60);
    const Vec3 frozen = noise->GetPositionOffset();
    engine.Tick(1.0f / 60);
    EXPECT_EQ(noise->GetPositionOffset(), frozen) << "frequency gain 0 stops the noise clock";

    // A level's camera goes with its level; the rig must not touch it after.
    Destroy(cam->GetGameObject());
    // One tick runs after the destruction with the noise clock stopped and one with it going
    // again; the rig must end with a null camera, not a stale pointer.
    engine.Tick(1.0f / 60);
    noise->SetFrequencyGain(1);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(rig->GetLiveCamera(), nullptr);
}

} // namespace
} // namespace wf
