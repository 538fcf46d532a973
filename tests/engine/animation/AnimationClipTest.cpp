// Curves and clips: sampling at and between keys, wrapping and holding, and
// the clip file format with its error reports.
#include <variant>

#include <gtest/gtest.h>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Log.h"
#include "tests/engine/animation/AnimationTestUtil.h"

namespace wf {
namespace {

// Builds a turn about Y alone, in degrees, so that YawOf can read the same angle back from the
// forward direction. YawOf answers within -180..180, so Yaw(190) reads back as -170.
Quat Yaw(float degrees) { return math::Euler({0, degrees, 0}); }

// One row of the sampling table: the expected yaw in degrees when the three-key curve of the test
// is sampled at `time` seconds with the given interpolation.
struct YawCase {
    CurveInterpolation interpolation;
    float time;
    float expectedYaw;
};

TEST(AnimationCurveTest, SamplesRotationAtAndBetweenKeys) {
    // The curve turns 0 to 90 degrees in the first second and back to 0 in the next. Smooth eases
    // each segment separately: at 0.25 s, 3 * 0.0625 - 2 * 0.015625 = 0.15625, which is 14.0625
    // degrees. At 1.75 s the second segment is 0.75 done, its eased share is 0.84375, and 90 * (1
    // - 0.84375) gives the same 14.0625.
    const YawCase cases[] = {
        {CurveInterpolation::Linear, -1.0f, 0},   // before the first key: the first value
        {CurveInterpolation::Linear, 0.0f, 0},
        {CurveInterpolation::Linear, 0.5f, 45},
        {CurveInterpolation::Linear, 1.0f, 90},   // on a key
        {CurveInterpolation::Linear, 1.5f, 45},   // the second segment, on the way back
        {CurveInterpolation::Linear, 2.0f, 0},
        {CurveInterpolation::Linear, 7.0f, 0},    // after the last key: the last value
        {CurveInterpolation::Smooth, 0.25f, 90 * 0.15625f}, // smoothstep(0.25)
        {CurveInterpolation::Smooth, 0.5f, 45},
        {CurveInterpolation::Smooth, 1.75f, 90 * 0.15625f}, // eases into the last key
    };
    for (const YawCase& c : cases) {
        // Interpolation belongs to the whole curve and not to a key, so each row builds its own
        // curve from the same three keys.
        const AnimationCurve curve =
            AnimationCurve::Rotation("head", c.interpolation, {{0.0f, Yaw(0)}, {1.0f, Yaw(90)}, {2.0f, Yaw(0)}});
        EXPECT_NEAR(YawOf(curve.SampleRotation(c.time)), c.expectedYaw, 1e-3f)
            << "time " << c.time << (c.interpolation == CurveInterpolation::Smooth ? " smooth" : " linear");
    }
}

TEST(AnimationCurveTest, RotationsTakeTheShortWayAndPositionsLerp) {
    // 170 to 190 degrees is 20 degrees through 180, not 340 back through 0.
    const AnimationCurve turn =
        AnimationCurve::Rotation("", CurveInterpolation::Linear, {{0.0f, Yaw(170)}, {1.0f, Yaw(190)}});
    // A half turn sits on the seam of YawOf's range, where rounding decides between 180 and -180,
    // so the sign is dropped before comparing.
    EXPECT_NEAR(std::abs(YawOf(turn.SampleRotation(0.5f))), 180.0f, 1e-3f);

    const AnimationCurve move =
        AnimationCurve::Position("", CurveInterpolation::Linear, {{0.0f, Vec3(0, 0, 0)}, {2.0f, Vec3(2, 4, -1)}});
    // Half a second is a quarter of the two-second segment, so each axis gets a quarter of its end
    // value: (2, 4, -1) * 0.25 = (0.5, 1, -0.25).
    const Vec3 p = move.SamplePosition(0.5f);
    EXPECT_NEAR(p.x, 0.5f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    EXPECT_NEAR(p.z, -0.25f, 1e-6f);
}

TEST(AnimationClipTest, WrapsWhenLoopingAndHoldsAtTheEndOtherwise) {
    AnimationClip clip;
    clip.length = 2;
    struct Case {
        double seconds;
        bool looping;
        float expected;
    };
    // A looping time is reduced by whole lengths: 6.25 s is three passes of 2 s and 0.25 over.
    // Exactly 2.0 already counts as the start of the next pass, so it gives 0. Played once, time
    // stops at the length. A negative time clamps to 0 even when looping and does not wrap back to
    // 1.
    const Case cases[] = {
        {0.5, true, 0.5f}, {2.0, true, 0.0f}, {2.5, true, 0.5f}, {6.25, true, 0.25f},
        {1.0, false, 1.0f}, {2.5, false, 2.0f}, {-1.0, true, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(clip.WrapTime(c.seconds, c.looping), c.expected, 1e-6f)
            << c.seconds << " s " << (c.looping ? "looping" : "once");

    // Without a length the last key or event ends it.
    AnimationClip open;
    open.curves.push_back(AnimationCurve::Rotation("", CurveInterpolation::Linear, {{0.0f, Yaw(0)}, {1.5f, Yaw(10)}}));
    // The event lies after the last key at 1.5 s, so the later of the two has to decide the
    // length.
    open.events.push_back({2.25f, "Ping", {}});
    EXPECT_FLOAT_EQ(open.GetLength(), 2.25f);
}

class AnimationClipFileTest : public ::testing::Test {
protected:
    // Declared before the asset root, so it is built first and destroyed last, and capturing spans
    // the root's whole life.
    LogCapture log;
    TempAssetRoot assets;
};

TEST_F(AnimationClipFileTest, ReadsEulerAndQuaternionKeysAndEvents) {
    assets.Write("Test/Turn", R"({"type": "AnimationClip", "fields": {
        "length": 2, "loop": true,
        "curves": [
          {"path": "body/head", "property": "LocalRotation", "interpolation": "Smooth",
           "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]},
          {"path": "body", "property": "LocalRotation",
           "keys": [{"time": 0, "value": [0, 0, 0, 1]}, {"time": 1, "value": [0, 0.70710678, 0, 0.70710678]}]},
          {"path": "body", "property": "LocalPosition", "keys": [{"time": 0.5, "value": [1, 2, 3]}]}],
        "events": [{"time": 0.25, "function": "Ping"}, {"time": 0.5, "function": "Count", "argument": 3},
                   {"time": 0.75, "function": "Scale", "argument": 2.5}, {"time": 1, "function": "Say", "argument": "hi"}]
    }})");
    // A null clip would crash the checks below, so the test stops at the assertion after this if
    // the load failed.
    auto clip = LoadOrFail<AnimationClip>("Test/Turn");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->GetLength(), 2.0f);
    EXPECT_TRUE(clip->loop);
    ASSERT_EQ(clip->curves.size(), 3u);
    EXPECT_EQ(clip->curves[0].interpolation, CurveInterpolation::Smooth);
    // The second curve names no interpolation in the file, so this pins Linear as the default.
    EXPECT_EQ(clip->curves[1].interpolation, CurveInterpolation::Linear);
    // Euler degrees and the quaternion of the same turn agree.
    EXPECT_LT(AngleBetween(clip->curves[0].SampleRotation(1), clip->curves[1].SampleRotation(1)), 1e-3f);
    // A key with three numbers is read as Euler degrees and one with four as a quaternion in x, y,
    // z, w order. Here 0.7071 in y and w is a 90 degree yaw, so halfway gives 45.
    EXPECT_NEAR(YawOf(clip->curves[1].SampleRotation(0.5f)), 45.0f, 1e-3f);
    // The single key is at 0.5 s, and sampling before it holds its value.
    EXPECT_EQ(clip->curves[2].SamplePosition(0), Vec3(1, 2, 3));

    ASSERT_EQ(clip->events.size(), 4u);
    // The argument is a variant whose alternative follows the JSON value: nothing when left out,
    // int for 3, float for 2.5, string for text. std::get throws on a different alternative, so
    // the next checks test the type along with the value.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(clip->events[0].argument));
    EXPECT_EQ(std::get<int>(clip->events[1].argument), 3);
    EXPECT_FLOAT_EQ(std::get<float>(clip->events[2].argument), 2.5f);
    EXPECT_EQ(std::get<std::string>(clip->events[3].argument), "hi");
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
}

TEST_F(AnimationClipFileTest, BadFieldsFailTheLoadNamingFileAndField) {
    // `fields` is the inside of the clip's "fields" object; the loop below wraps it in the rest of
    // the file.
    struct Case {
        const char* fields;
        const char* field; // the field path the error names
    };
    // Each row holds one fault. Indexes in the path count from 0, so a second key earlier than the
    // first is reported as keys[1]. A misspelt name is an error under that name and is not
    // skipped, while a missing function is reported on the event itself, as there is no field to
    // point at.
    const Case cases[] = {
        {R"("curves": [{"path": "a", "property": "Rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}])",
         "curves[0].property"},
        {R"("curves": [{"path": "a", "property": "LocalRotation", "keys": [{"time": 0, "value": [0, 0]}]}])",
         "curves[0].keys[0].value"},
        {R"("curves": [{"path": "a", "property": "LocalRotation", "keys": [{"time": 0, "value": [0, 0, 0, 0]}]}])",
         "curves[0].keys[0].value"},
        {R"("curves": [{"path": "a", "property": "LocalPosition", "keys": [{"time": 0, "value": [0, 0, 0, 1]}]}])",
         "curves[0].keys[0].value"},
        {R"("curves": [{"path": "a", "property": "LocalPosition",
             "keys": [{"time": 1, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 0]}]}])",
         "curves[0].keys[1].time"},
        {R"("curves": [{"paht": "a", "path": "a", "property": "LocalPosition", "keys": [{"time": 0, "value": [0, 0, 0]}]}])",
         "curves[0].paht"},
        {R"("curves": [{"path": "a", "property": "LocalPosition", "keys": []}])", "curves[0].keys"},
        {R"("events": [{"time": 0.5}])", "events[0]"},
        {R"("events": [{"time": 0.5, "function": "Ping", "argument": [1]}])", "events[0].argument"},
        {R"("lenght": 2)", "lenght"},
    };
    for (const Case& c : cases) {
        // Without this an earlier row's logged error could satisfy the log check at the end of the
        // loop, since several rows share a field path.
        log.Clear();
        // Each row overwrites the same file. That works because Write clears the resource cache,
        // so the load below reads the new text.
        assets.Write("Test/Bad", std::string(R"({"type": "AnimationClip", "fields": {)") + c.fields + "}}");
        auto r = Resources::Load<AnimationClip>("Test/Bad");
        ASSERT_FALSE(r.Ok()) << c.fields;
        const std::string text = r.ErrorText();
        EXPECT_NE(text.find("Test/Bad.json"), std::string::npos) << text;
        // The quotes around the path make the match exact: an error on "curves[0].keys[0].value"
        // would not pass for "curves[0].keys".
        EXPECT_NE(text.find(std::string("field \"") + c.field + "\""), std::string::npos) << text;
        EXPECT_TRUE(log.Contains(c.field)) << "the failed load is logged: " << log.All();
    }
}

} // namespace
} // namespace wf
