/*
 * Ticks rope and texture components at a fixed step and checks the points, wobble values and
 * texture offsets they leave behind. The rope tests share a fixture that wires a LineSmooth to a
 * LineRenderer on one object; a test sets the two ends, runs frames and reads the line back.
 * Frames run between setting and reading, except after a reset, whose effect on the points is read
 * at once. The TextureAnimate and WavyLine tests build an engine of their own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/input/LineSmooth.h"
#include "game/input/TextureAnimate.h"
#include "game/input/WavyLine.h"

namespace wf {
namespace {

constexpr float Dt = 1.0f / 60;

// The engine has to stay the first member: members are initialised in declaration order, and
// GameObject::Create runs in the initialiser right after it.
struct WebFixture : ::testing::Test {
    Engine engine;
    GameObject& go = GameObject::Create("Web");
    LineRenderer& line = go.AddComponent<LineRenderer>();
    LineSmooth& web = go.AddComponent<LineSmooth>();
    WebFixture() {
        web.lineRenderer = Ref<LineRenderer>(&line);
        web.curveAmountVertical = {-1, 2};
        web.curveAmountX = 1.5f;
        web.curveLerp = 5;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(Dt);
    }
};

TEST_F(WebFixture, StraightWithoutBendOrWobble) {
    web.SetStartPoint({0, 0, 0});
    web.SetEndPoint({0, 0, 9});
    Frames(1);
    ASSERT_EQ(line.GetPositionCount(), 10);
    // Ten points leave nine gaps, so a web nine units long puts point i at z = i.
    for (int i = 0; i < 10; ++i) {
        const Vec3 p = line.GetPosition(i);
        EXPECT_NEAR(p.z, i, 1e-4f);
        EXPECT_NEAR(p.x, 0, 1e-6f);
    }
}

// Point 5 of ten lies at t = 5/9, where a quadratic curve shows 2t(1 - t) of its control offset:
// 1.5 * 2 * 5/9 * 4/9 is about 0.74.
TEST_F(WebFixture, BendsFollowTheFingerWithinLimitsAndRelax) {
    web.SetStartPoint({0, 0, 0});
    web.SetEndPoint({0, 0, 10});
    web.AdjustTheCurve(50, -50); // a violent swipe
    Frames(120);
    EXPECT_FLOAT_EQ(web.GetCurveX(), 1.5f);
    EXPECT_FLOAT_EQ(web.GetCurveY(), -1.0f);
    // The bend shows at the middle of the curve: half of the control offset.
    EXPECT_NEAR(line.GetPosition(5).x, 1.5f * 2 * 0.5f * (5.0f / 9) * (4.0f / 9) * 2, 0.05f);

    web.AdjustTheCurve(0, 0);
    Frames(1);
    // One frame takes off 5 / 60 of the bend, so 1.5 drops to 1.375.
    const float k = std::min(1.0f, 5 * Dt);
    EXPECT_NEAR(web.GetCurveX(), 1.5f * (1 - k), 1e-4f) << "relaxes at curveLerp per second";
    Frames(240);
    EXPECT_NEAR(web.GetCurveX(), 0, 1e-3f);
}

TEST_F(WebFixture, ResetCollapsesOntoTheStartAndWobblesThenCalms) {
    web.maxOscillation = 30;
    web.ropeCalmingDelay = 15;
    web.SetStartPoint({1, 2, 3});
    web.SetEndPoint({1, 2, 13});
    Frames(2);
    web.ResetTheWhip();
    for (const Vec3& p : web.GetPoints()) EXPECT_EQ(p, Vec3(1, 2, 3));
    EXPECT_EQ(web.movingTime, 30);
    web.SetEndPoint({1, 2, 13});
    float maxSide = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        maxSide = std::max(maxSide, std::abs(line.GetPosition(5).x - 1));
    }
    EXPECT_GT(maxSide, 0.05f) << "it wobbles after the shot";
    EXPECT_LE(maxSide, 0.2f);
    // 30 at 15 / 60 = 0.25 a frame is used up after 120 frames, and 230 have run once these are
    // done.
    Frames(200);
    EXPECT_LE(web.movingTime, 0) << "calmed down at 15 per second";
    EXPECT_GT(web.movingTime, -15 * Dt - 1e-4f);
}

TEST_F(WebFixture, EveryWobbleComesToRestAndEachShotStartsItAlike) {
    // Calming at 1000 per second takes 16.7 a frame: 31, 14.3, then -2.3 unless it is held at 0.
    // The rates 0 and -5 would never get there by themselves, yet those ropes must come to rest
    // too, with a warning.
    const struct {
        const char* name;
        float maxOscillation, ropeCalmingDelay;
        bool warns;
    } cases[] = {
        {"calming at the designer's rate", 30, 15, false},
        {"a fast calm that would overshoot below 0", 31, 1000, false},
        {"a phase speed set backwards", -30, 15, false},
        {"no calming at all", 30, 0, true},
        {"a calming that speeds it up", 30, -5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        GameObject& go = GameObject::Create(c.name);
        LineRenderer& rope = go.AddComponent<LineRenderer>();
        LineSmooth& w = go.AddComponent<LineSmooth>();
        w.lineRenderer = Ref<LineRenderer>(&rope);
        w.maxOscillation = c.maxOscillation;
        w.ropeCalmingDelay = c.ropeCalmingDelay;
        w.SetStartPoint({0, 0, 0});
        Frames(1);
        // Two shots; the second after the first has calmed.
        std::vector<float> swings[2];
        for (auto& swing : swings) {
            w.ResetTheWhip();
            w.SetEndPoint({0, 0, 10});
            for (int i = 0; i < 240; ++i) {
                Frames(1);
                swing.push_back(w.GetWobble());
            }
            EXPECT_EQ(w.movingTime, 0.0f) << "the wobble stopped, and at rest, not past it";
            EXPECT_EQ(w.GetWobble(), 0.0f) << "not frozen at an offset";
            EXPECT_NEAR(rope.GetPosition(5).x, 0.0f, 1e-6f) << "the calmed rope lies on its bend";
        }
        float largest = 0;
        for (float s : swings[0]) largest = std::max(largest, std::abs(s));
        EXPECT_GT(largest, 0.05f) << "it did wobble";
        EXPECT_LE(largest, LineSmooth::WobbleAmplitude);
        // Compared frame by frame as exact floats, so a phase left over from the first shot would
        // show.
        EXPECT_EQ(swings[0], swings[1]) << "the second shot wobbles as the first did";
        // One warning for two shots and hundreds of frames: it must not repeat per frame or per
        // shot.
        EXPECT_EQ(logs.Count(LogLevel::Warning, "ropeCalmingDelay"), c.warns ? 1 : 0);
        Frames(60);
        EXPECT_EQ(w.GetWobble(), 0.0f) << "and stays at rest";
        Destroy(go);
    }
}

TEST_F(WebFixture, TooFewSegmentsAreRaisedToTwo) {
    LogCapture logs;
    GameObject& other = GameObject::Create("Other");
    auto& l = other.AddComponent<LineSmooth>();
    l.numSegments = 1;
    Frames(1);
    EXPECT_EQ(l.GetPoints().size(), 2u);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "numSegments 1 is below 2"), 1);
    for (const Vec3& p : l.GetPoints()) EXPECT_TRUE(math::IsFinite(p));
}

// 30 frames are half a second: 2 * 0.5 = 1 and -1 * 0.5 = -0.5. The offset of 1 is expected as it
// stands, not wrapped back to 0.
TEST(TextureAnimate, ScrollsItsOwnMaterialInstance) {
    Engine engine;
    auto shared = std::make_shared<Material>();
    GameObject& a = GameObject::Create("A");
    auto& lineA = a.AddComponent<LineRenderer>();
    lineA.SetMaterial(shared);
    auto& anim = a.AddComponent<TextureAnimate>();
    anim.speedX = 2;
    anim.speedY = -1;
    for (int i = 0; i < 30; ++i) engine.Tick(Dt);
    const Vec2 offset = lineA.GetMaterial(0).GetTextureOffset();
    EXPECT_NEAR(offset.x, 1.0f, 1e-3f);
    EXPECT_NEAR(offset.y, -0.5f, 1e-3f);
    EXPECT_EQ(shared->GetTextureOffset(), Vec2(0, 0)) << "others sharing the material are untouched";
}

// Five points split the four units from A to B into steps of one in y, with one full wave along
// the line. Point 1 is a quarter of the way, 2 * sin(pi / 2) = 2, and point 3 three quarters, -2.
// A vibrationSpeed of 0 keeps the frames already run from shifting the wave.
TEST(WavyLine, AWaveAlongWorldXAndAnErrorEveryFrameWithoutEnds) {
    Engine engine;
    GameObject& go = GameObject::Create("Wave");
    auto& line = go.AddComponent<LineRenderer>();
    auto& wave = go.AddComponent<WavyLine>();
    wave.numberOfPoints = 5;
    wave.amplitude = 2;
    wave.frequency = 1;
    wave.vibrationSpeed = 0;
    Transform& a = GameObject::Create("A").GetTransform();
    Transform& b = GameObject::Create("B").GetTransform();
    b.SetPosition({0, 4, 0});
    wave.startPoint = Ref<Transform>(&a);
    LogCapture logs;
    for (int i = 0; i < 3; ++i) engine.Tick(Dt);
    EXPECT_EQ(logs.Count(LogLevel::Error, "StartPoint or EndPoint is not assigned."), 3);
    wave.endPoint = Ref<Transform>(&b);
    engine.Tick(Dt);
    ASSERT_EQ(line.GetPositionCount(), 5);
    EXPECT_NEAR(line.GetPosition(1).x, 2.0f, 1e-4f); // sin(pi/2)
    EXPECT_NEAR(line.GetPosition(1).y, 1.0f, 1e-4f);
    EXPECT_NEAR(line.GetPosition(3).x, -2.0f, 1e-4f);
}

} // namespace
} // namespace wf
