/*
 * Maps a time fraction to an eased one with a closed formula per curve, and converts curves to and
 * from their names. EvaluateEase settles both ends first, so the formulas only see t between them.
 * Many Out forms are the In form mirrored as 1 - f(1 - t), and the InOut forms join a shrunken In
 * half to a shrunken Out half at t = 0.5. No state is kept between calls.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace wf {
namespace {

constexpr float Pi = 3.14159265358979323846f;
// Penner's overshoot for Back ("10 percent"), and its InOut scaling.
constexpr float BackOvershoot = 1.70158f;
constexpr float BackOvershootInOut = BackOvershoot * 1.525f;
// Elastic: a period of 0.3 (0.45 for InOut) at amplitude 1, written as the
// angular step per unit of t.
constexpr float ElasticStep = 2 * Pi / 3;
constexpr float ElasticStepInOut = 2 * Pi / 4.5f;

// Four arcs of one parabola, each shifted to its centre and lifted so that neighbours meet at 1.
// For t = 0.5, between 1 / 2.75 and 2 / 2.75, t becomes about -0.0455 and the result is 0.0156 +
// 0.75 = 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// (-2t + 2)^p / 2, the falling half of the InOut power curves.
float InOutTail(float t, int power) {
    // u falls from 1 at t = 0.5 to 0 at t = 1, so the result climbs from 0.5 to 1. With power 2
    // and t = 0.75, u is 0.5 and the result 1 - 0.25 / 2 = 0.875.
    const float u = -2 * t + 2;
    float r = u;
    for (int i = 1; i < power; ++i) r *= u;
    return 1 - r / 2;
}

// Needs a power of at least 1; 0 would still return t.
float Pow(float t, int power) {
    float r = t;
    for (int i = 1; i < power; ++i) r *= t;
    return r;
}

// Indexed by the enum's value, so the order must match Ease. A missing name would leave a null
// entry at the end, which ParseEase must not compare with.
constexpr const char* Names[EaseCount] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};

} // namespace

float EvaluateEase(Ease ease, float t) {
    // The ends are exact for every curve (Expo and Elastic only reach them
    // asymptotically in their formulas).
    if (!(t > 0)) return 0;
    // The negated test above also sends NaN to 0.
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * Pi / 2);
    case Ease::OutSine: return std::sin(t * Pi / 2);
    case Ease::InOutSine: return -(std::cos(Pi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // The rising half is scaled by 2^(power - 1) to reach 0.5 where InOutTail takes over: 2 *
    // 0.5^2 here, 16 * 0.5^5 for Quint.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : InOutTail(t, 2);
    case Ease::InCubic: return Pow(t, 3);
    case Ease::OutCubic: return 1 - Pow(1 - t, 3);
    case Ease::InOutCubic: return t < 0.5f ? 4 * Pow(t, 3) : InOutTail(t, 3);
    case Ease::InQuart: return Pow(t, 4);
    case Ease::OutQuart: return 1 - Pow(1 - t, 4);
    case Ease::InOutQuart: return t < 0.5f ? 8 * Pow(t, 4) : InOutTail(t, 4);
    case Ease::InQuint: return Pow(t, 5);
    case Ease::OutQuint: return 1 - Pow(1 - t, 5);
    case Ease::InOutQuint: return t < 0.5f ? 16 * Pow(t, 5) : InOutTail(t, 5);
    // Just above t = 0 this is about 2^-10, a step of 0.001 from the exact 0.
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    // Negative until t passes about 0.63; at 0.5 it is roughly -0.088.
    case Ease::InBack: return (BackOvershoot + 1) * t * t * t - BackOvershoot * t * t;
    case Ease::OutBack: {
        const float u = t - 1;
        return 1 + (BackOvershoot + 1) * u * u * u + BackOvershoot * u * u;
    }
    case Ease::InOutBack: {
        constexpr float c = BackOvershootInOut;
        if (t < 0.5f) return (2 * t) * (2 * t) * ((c + 1) * 2 * t - c) / 2;
        const float u = 2 * t - 2;
        return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::InElastic: return -std::exp2(10 * t - 10) * std::sin((t * 10 - 10.75f) * ElasticStep);
    case Ease::OutElastic: return std::exp2(-10 * t) * std::sin((t * 10 - 0.75f) * ElasticStep) + 1;
    // At t = 0.5 the sine's angle is -1.125 * 2 * Pi / 4.5 = -Pi / 2, so both halves give 0.5
    // there.
    case Ease::InOutElastic:
        return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * ElasticStepInOut)) / 2
                        : std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * ElasticStepInOut) / 2 + 1;
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enum, which runs linearly; EaseName answers "Linear" for
    // it too.
    return t;
}

const char* EaseName(Ease ease) {
    const int i = static_cast<int>(ease);
    return i >= 0 && i < EaseCount ? Names[i] : "Linear";
}

std::optional<Ease> ParseEase(std::string_view name) {
    for (int i = 0; i < EaseCount; ++i)
        if (name == Names[i]) return static_cast<Ease>(i);
    return std::nullopt;
}

} // namespace wf
