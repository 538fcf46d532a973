// Rotation tweens: the four rotate modes, look-at turns, shakes and punches.
#include <gtest/gtest.h>

#include <vector>

#include "TweenTestUtil.h"
#include "engine/core/Random.h"

namespace wf::test {
namespace {

// Signed degrees about Y from one rotation to the next (small steps only).
float YawStep(const Quat& from, const Quat& to) {
    // For level directions the Y of the cross product is the sine of the turn and the dot product
    // its cosine, so atan2 gives a signed angle. It only covers -180 to 180, so a larger step
    // would be read as a turn the other way.
    const Vec3 a = from * math::Forward();
    const Vec3 b = to * math::Forward();
    return std::atan2(glm::cross(a, b).y, glm::dot(a, b)) * math::Rad2Deg;
}

TEST_F(TweenTest, FastBeyond360SpinsTheFullAnglesWhileFastTakesTheShortWay) {
    Transform& spinner = NewTransform("Spinner");
    Transform& fast = NewTransform("Fast");
    Tweens::LocalRotate(spinner, {0, 720, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Tweens::LocalRotate(fast, {0, 720, 0}, 1.0f, RotateMode::Fast).SetEase(Ease::Linear);
    float spun = 0;
    Quat last = spinner.GetLocalRotation();
    for (int i = 0; i < 64; ++i) {
        // Each tick turns 720 / 64 = 11.25 degrees, well inside what YawStep can tell apart. The
        // steps are added up because the end rotation alone cannot show that two full turns took
        // place.
        engine.Tick(1.0f / 64);
        spun += YawStep(last, spinner.GetLocalRotation());
        last = spinner.GetLocalRotation();
        // 720 degrees is where it started: the short way is to stay.
        EXPECT_LT(AngleBetween(fast.GetLocalRotation(), Quat(1, 0, 0, 0)), 0.01f);
    }
    EXPECT_NEAR(spun, 720.0f, 0.1f);
    // Two whole turns end where they began, so the yaw reads 0 and not 720.
    EXPECT_NEAR(spinner.GetLocalEulerAngles().y, 0.0f, 0.01f);

    // Half a turn and a quarter back: Fast goes the 90 degrees the short way.
    Transform& back = NewTransform("Back");
    Tweens::LocalRotate(back, {0, 270, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(4, 0.125f);
    // From 0 to 270 the short way is 90 degrees backward, so half way is -45, which reads as 315.
    EXPECT_NEAR(back.GetLocalEulerAngles().y, 315.0f, 0.01f);
    Frames(4, 0.125f);
    EXPECT_NEAR(back.GetLocalEulerAngles().y, 270.0f, 0.01f);
}

TEST_F(TweenTest, FastBeyond360StartsFromTheCurrentAngles) {
    Transform& t = NewTransform();
    // Starting at 90 leaves 360 degrees to go. A tween that started from 0 would be at 225 half
    // way, not at 270.
    t.SetLocalEulerAngles({0, 90, 0});
    Tweens::LocalRotate(t, {0, 450, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(4, 0.125f);
    EXPECT_NEAR(t.GetLocalEulerAngles().y, 270.0f, 0.01f); // 90 + 360 / 2
}

TEST_F(TweenTest, AddModesTurnAboutWorldOrOwnAxes) {
    // Tilted by 90 degrees about Z, the object's own Y axis lies along the world's X line, so a
    // turn about its own Y and one about the world's Y end far apart.
    const Quat tilt = math::Euler({0, 0, 90});
    const Quat add = math::Euler({0, 90, 0});
    Transform& world = NewTransform("World");
    Transform& local = NewTransform("Local");
    world.SetRotation(tilt);
    local.SetRotation(tilt);
    Tweens::Rotate(world, {0, 90, 0}, 0.5f, RotateMode::WorldAxisAdd);
    Tweens::Rotate(local, {0, 90, 0}, 0.5f, RotateMode::LocalAxisAdd);
    Frames(4, 0.125f);
    // A turn about a world axis multiplies on the left of the start rotation, one about the
    // object's own axis on the right.
    EXPECT_LT(AngleBetween(world.GetRotation(), add * tilt), 0.01f);
    EXPECT_LT(AngleBetween(local.GetRotation(), tilt * add), 0.01f);
    EXPECT_GT(AngleBetween(add * tilt, tilt * add), 10.0f); // the modes differ here

    // Adding goes beyond a full turn when asked.
    Transform& orbit = NewTransform("Orbit");
    Tweens::Rotate(orbit, {0, 360, 0}, 1.0f, RotateMode::WorldAxisAdd).SetEase(Ease::Linear);
    Frames(4, 0.125f);
    // Half of 360 is 180. Blending between the start and end rotations would not move at all,
    // since they are the same.
    EXPECT_NEAR(orbit.GetEulerAngles().y, 180.0f, 0.01f);
}

TEST_F(TweenTest, LocalAndWorldRotationUnderATurnedParent) {
    Transform& parent = NewTransform("Parent");
    Transform& child = NewTransform("Child");
    child.SetParent(&parent, false);
    parent.SetRotation(math::Euler({0, 90, 0}));
    // The target is a world rotation, so the child's local rotation has to undo the parent's 90
    // degrees. This call passes a quaternion and the local one below passes angles, which covers
    // both forms.
    Tweens::Rotate(child, math::Euler({45, 0, 0}), 0.5f);
    Frames(4, 0.125f);
    EXPECT_LT(AngleBetween(child.GetRotation(), math::Euler({45, 0, 0})), 0.01f);
    Tweens::LocalRotate(child, Vec3(0, 0, 30), 0.5f);
    Frames(4, 0.125f);
    EXPECT_LT(AngleBetween(child.GetLocalRotation(), math::Euler({0, 0, 30})), 0.01f);
}

TEST_F(TweenTest, SwingBackAndForthStaysBetweenItsAngles) {
    // -30 to +30 about Z the short way, back and forth without end.
    Transform& swing = NewTransform();
    swing.SetRotation(math::Euler({0, 0, -30}));
    // The start of -30 can also read as 330, and blending those angles as plain numbers would go
    // down through 180 to reach 30.
    Tweens::Rotate(swing, {0, 0, 30}, 1.0f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    float lowest = 0, highest = 0;
    for (int i = 0; i < 100; ++i) {
        // 100 ticks of 0.05 s make 5 s, which is five passes, so both ends are reached more than
        // once.
        engine.Tick(0.05f);
        float z = swing.GetEulerAngles().z;
        // Angles read back as 0 to 360, so 330 is folded to -30 before it is compared.
        if (z > 180) z -= 360;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
        EXPECT_NEAR(swing.GetEulerAngles().x, 0.0f, 0.01f);
    }
    EXPECT_NEAR(lowest, -30.0f, 0.01f);
    EXPECT_NEAR(highest, 30.0f, 0.01f);
}

TEST_F(TweenTest, LookAtTurnsToFaceThePoint) {
    Transform& head = NewTransform();
    head.SetPosition({0, 0, 0});
    const Vec3 point{5, 0, 0};
    Tween turn = Tweens::LookAt(head, point, 0.5f).SetEase(Ease::Linear);
    Frames(2, 0.125f);
    // Turning from +Z to +X covers 90 degrees, so after 0.25 of 0.5 s the forward axis points
    // along the 45 degree diagonal.
    EXPECT_NEAR(glm::dot(head.GetForward(), glm::normalize(Vec3(1, 0, 1))), 1.0f, 1e-4f); // half way
    Frames(2, 0.125f);
    EXPECT_FALSE(turn.IsActive());
    EXPECT_NEAR(glm::dot(head.GetForward(), Vec3(1, 0, 0)), 1.0f, 1e-5f);
    // The up axis is checked too because facing the point alone would still allow a roll about the
    // line of sight.
    EXPECT_NEAR(glm::dot(head.GetUp(), math::Up()), 1.0f, 1e-5f);
}

// Records one whole shake, a rotation per tick. The seed is set before the tween is made, so its
// random draws repeat whether they happen on creation or on a step. The 40 ticks of 0.025 s cover
// the full second, so the shake is over before the next recording starts on the same transform.
std::vector<Quat> RecordShake(Engine& engine, Transform& t, uint32_t seed) {
    Random::InitState(seed);
    t.SetLocalRotation(math::Euler({10, 20, 0}));
    Tweens::ShakeRotation(t, 1.0f, Vec3(30, 30, 30), 10, 90, /*fadeOut*/ true);
    std::vector<Quat> path;
    for (int i = 0; i < 40; ++i) {
        engine.Tick(0.025f);
        path.push_back(t.GetLocalRotation());
    }
    return path;
}

TEST_F(TweenTest, ShakeIsRepeatableAndEndsWhereItStarted) {
    Transform& t = NewTransform();
    const std::vector<Quat> a = RecordShake(engine, t, 7);
    const std::vector<Quat> b = RecordShake(engine, t, 7);
    const std::vector<Quat> c = RecordShake(engine, t, 8);
    ASSERT_EQ(a.size(), b.size());
    float differs = 0, largest = 0;
    const Quat start = math::Euler({10, 20, 0});
    for (size_t i = 0; i < a.size(); ++i) {
        // The same seed has to give the same bits, so there is no tolerance; the run with another
        // seed must differ by more than a degree somewhere.
        EXPECT_EQ(a[i], b[i]) << i;
        differs = std::max(differs, AngleBetween(a[i], c[i]));
        largest = std::max(largest, AngleBetween(a[i], start));
    }
    EXPECT_GT(differs, 1.0f);
    EXPECT_GT(largest, 5.0f);
    // With 30 degrees on each of three axes the combined turn can reach 30 * sqrt(3), about 52
    // degrees.
    EXPECT_LE(largest, 30 * std::sqrt(3.0f) + 0.01f); // within the strength on every axis
    EXPECT_LT(AngleBetween(a.back(), start), 1e-3f);
    EXPECT_FALSE(Tweens::IsTweening(t));

    // Fading out: the last quarter shakes less than the first.
    float early = 0, late = 0;
    // Ten samples of 0.025 s are a quarter of the second, so samples 0 to 9 are compared with 30
    // to 39.
    for (size_t i = 0; i < 10; ++i) early = std::max(early, AngleBetween(a[i], start));
    for (size_t i = 30; i < 40; ++i) late = std::max(late, AngleBetween(a[i], start));
    EXPECT_LT(late, early);
}

TEST_F(TweenTest, ShakeWithoutRandomnessStaysOnOneLine) {
    Transform& t = NewTransform();
    Tweens::ShakeRotation(t, 1.0f, Vec3(0, 40, 0), 8, 0, false).SetEase(Ease::Linear);
    float most = 0, least = 0;
    for (int i = 0; i < 32; ++i) {
        engine.Tick(1.0f / 32);
        const Vec3 e = t.GetLocalEulerAngles();
        EXPECT_NEAR(e.x, 0.0f, 1e-3f);
        // A tiny negative roll reads as just under 360, so both ends of the range count as no
        // roll.
        EXPECT_TRUE(std::abs(e.z) < 1e-3f || std::abs(e.z - 360) < 1e-3f);
        // Folding turns a reading of 320 into -40, so that the swing to the other side counts as
        // the least value.
        float y = e.y > 180 ? e.y - 360 : e.y;
        most = std::max(most, y);
        least = std::min(least, y);
    }
    // Full strength each way (the samples fall on the waypoints).
    EXPECT_NEAR(most, 40.0f, 0.01f);
    EXPECT_NEAR(least, -40.0f, 0.01f);
}

TEST_F(TweenTest, PunchSwingsOutAndSettles) {
    Transform& t = NewTransform();
    bool done = false;
    // The lengths 1 to 5 add up to 15 parts of 0.5 s, so the first peak comes at 0.5 / 15 s, which
    // is the eighth tick of 1/240 s. The samples therefore meet the peak of 45 degrees.
    Tweens::PunchRotation(t, {0, 0, 45}, 0.5f, 10, 0.5f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    float most = 0, least = 0;
    // Five swings of growing length; the first peaks at 1/15 of the time.
    for (int i = 0; i < 120; ++i) {
        engine.Tick(1.0f / 240);
        float z = t.GetLocalEulerAngles().z;
        if (z > 180) z -= 360;
        most = std::max(most, z);
        least = std::min(least, z);
    }
    EXPECT_NEAR(most, 45.0f, 0.5f);
    // The swing must really cross the start. With elasticity 0.5 it may go back by 45 * 0.5 = 22.5
    // degrees at most, plus half a degree of slack.
    EXPECT_LT(least, -1.0f);
    EXPECT_GT(least, -45 * 0.5f - 0.5f); // swings past the start at most by the elasticity
    // 120 ticks of 1/240 s are exactly the 0.5 s, so the tween has to complete on the last tick
    // and leave no rotation behind.
    EXPECT_TRUE(done);
    EXPECT_LT(AngleBetween(t.GetLocalRotation(), Quat(1, 0, 0, 0)), 1e-3f);
}

} // namespace
} // namespace wf::test
