#pragma once
// The easing curves of the tween library: Robert Penner's equations in their
// usual published form (t and the result both 0..1, t = elapsed / duration).
// Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1; Back and
// Elastic leave 0..1 in between, as they are meant to.
#include <optional>
#include <string_view>

namespace wf {

enum class Ease : unsigned char {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr int EaseCount = static_cast<int>(Ease::InOutBounce) + 1;
// What a tween uses unless told otherwise; sequences run their timeline linearly.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// The eased fraction at t; t is clamped to 0..1 first.
float EvaluateEase(Ease ease, float t);

// "Linear", "InOutSine", ... as level data writes them.
const char* EaseName(Ease ease);
std::optional<Ease> ParseEase(std::string_view name);

} // namespace wf
