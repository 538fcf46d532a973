// Each curve against the published formula, worked out independently in
// double precision: at 0, 0.5, 1 and at two more points.
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

// The value of one curve at t = 0.5, 0.25 and 0.8. The columns are not in rising order, so take
// care when adding a row.
struct EaseCase {
    Ease ease;
    double at50, at25, at80;
};

// InOutQuad as an example: 2 * 0.25^2 = 0.125 in the first half and 1 - 2 * 0.2^2 = 0.92 in the
// second. The Back and Elastic rows go below 0 or above 1 on purpose, since these curves
// overshoot.
constexpr EaseCase Cases[] = {
    {Ease::Linear, 0.5, 0.25, 0.8},
    {Ease::InSine, 0.292893219, 0.0761204675, 0.690983006},
    {Ease::OutSine, 0.707106781, 0.382683432, 0.951056516},
    {Ease::InOutSine, 0.5, 0.146446609, 0.904508497},
    {Ease::InQuad, 0.25, 0.0625, 0.64},
    {Ease::OutQuad, 0.75, 0.4375, 0.96},
    {Ease::InOutQuad, 0.5, 0.125, 0.92},
    {Ease::InCubic, 0.125, 0.015625, 0.512},
    {Ease::OutCubic, 0.875, 0.578125, 0.992},
    {Ease::InOutCubic, 0.5, 0.0625, 0.968},
    {Ease::InQuart, 0.0625, 0.00390625, 0.4096},
    {Ease::OutQuart, 0.9375, 0.68359375, 0.9984},
    {Ease::InOutQuart, 0.5, 0.03125, 0.9872},
    {Ease::InQuint, 0.03125, 0.0009765625, 0.32768},
    {Ease::OutQuint, 0.96875, 0.762695312, 0.99968},
    {Ease::InOutQuint, 0.5, 0.015625, 0.99488},
    {Ease::InExpo, 0.03125, 0.00552427173, 0.25},
    {Ease::OutExpo, 0.96875, 0.823223305, 0.99609375},
    {Ease::InOutExpo, 0.5, 0.015625, 0.9921875},
    {Ease::InCirc, 0.133974596, 0.0317541634, 0.4},
    {Ease::OutCirc, 0.866025404, 0.661437828, 0.979795897},
    {Ease::InOutCirc, 0.5, 0.0669872981, 0.958257569},
    {Ease::InBack, -0.0876975, -0.0641365625, 0.29419776},
    {Ease::OutBack, 1.0876975, 0.817409688, 1.04645056},
    {Ease::InOutBack, 0.5, -0.0996818437, 1.09255566},
    {Ease::InElastic, -0.015625, -0.00552427173, -0.125},
    {Ease::OutElastic, 1.015625, 0.911611652, 1.00195312},
    {Ease::InOutElastic, 0.5, 0.0119694444, 1.00390625},
    {Ease::InBounce, 0.234375, 0.02734375, 0.6975},
    {Ease::OutBounce, 0.765625, 0.47265625, 0.94},
    {Ease::InOutBounce, 0.5, 0.1171875, 0.88625},
};
// An ease added to the enum without a row stops the build. Only the count is compared, so a row
// entered twice in place of another would pass.
static_assert(std::size(Cases) == EaseCount, "one row per ease");

TEST(Ease, MatchesTheFormulaAtKnownPoints) {
    for (const EaseCase& c : Cases) {
        SCOPED_TRACE(EaseName(c.ease));
        // The ends are compared exactly, so a finished tween lands on its target; the points
        // between allow 2e-6 for single-precision rounding.
        EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.at50, 2e-6);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.25f), c.at25, 2e-6);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.8f), c.at80, 2e-6);
    }
}

TEST(Ease, ExpoIsExactAtBothEnds) {
    // The bare formula gives 2^-10 at 0 and 1 - 2^-10 at 1.
    for (Ease e : {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo}) {
        // 2^-10 is about 0.00098, so without the exact ends a move of 1000 units would stop almost
        // one unit short.
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f);
    }
}

TEST(Ease, ClampsOutsideTheUnitRange) {
    for (int i = 0; i < EaseCount; ++i) {
        // The cast relies on the enum values running from 0 to EaseCount - 1 without gaps.
        const Ease e = static_cast<Ease>(i);
        // It is the input that is clamped, not the result: inside the range the overshooting
        // curves may still leave 0..1.
        EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f) << EaseName(e);
        EXPECT_EQ(EvaluateEase(e, 1.5f), 1.0f) << EaseName(e);
    }
}

TEST(Ease, MonotonicCurvesStayWithinTheirEnds) {
    // Back, Elastic and Bounce are not in this list because they turn back on the way and would
    // fail the rising check.
    for (Ease e : {Ease::InSine, Ease::OutQuad, Ease::InOutCubic, Ease::OutQuint, Ease::InOutExpo, Ease::InCirc,
                   Ease::OutSine}) {
        float last = 0;
        for (int i = 1; i <= 1000; ++i) {
            const float v = EvaluateEase(e, i / 1000.0f);
            // The slack of 1e-6 is for rounding where a curve is almost flat and neighbouring
            // samples are nearly equal.
            EXPECT_GE(v, last - 1e-6f) << EaseName(e) << " at " << i;
            EXPECT_LE(v, 1.0f) << EaseName(e);
            last = v;
        }
    }
}

TEST(Ease, NamesRoundTrip) {
    for (int i = 0; i < EaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_EQ(ParseEase(EaseName(e)), e);
    }
    EXPECT_EQ(ParseEase("OutQuad"), Ease::OutQuad);
    // Names are matched with their case, and an unknown one gives an empty result, not the default
    // ease.
    EXPECT_FALSE(ParseEase("outquad"));
    EXPECT_FALSE(ParseEase(""));
    // Tweens that set no ease follow this curve, which is at 0.75 at half time. That is why tests
    // that check a half-way value ask for Linear.
    EXPECT_EQ(DefaultEase, Ease::OutQuad);
}

} // namespace
} // namespace wf
