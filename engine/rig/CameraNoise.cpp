#include "engine/rig/CameraNoise.h"

#include <cmath>

#include "engine/reflect/Reflect.h"

namespace wf {

namespace {
// Neighbouring lattice points get unrelated gradients.
float GradientAt(int64_t cell, uint32_t seed) {
    const uint32_t h = math::Hash32(static_cast<uint32_t>(cell) ^ math::Hash32(seed + 0x9e3779b9u));
    return static_cast<float>(h) / 4294967295.0f * 2.0f - 1.0f; // slope in -1..1
}
} // namespace

float CameraNoise::Gradient1D(double x, uint32_t seed) {
    // Perlin's gradient noise in one dimension with his quintic fade: the
    // value and its first two derivatives are continuous, so the wobble never
    // jerks, and each lattice point is a zero crossing.
    const double cellD = std::floor(x);
    const auto cell = static_cast<int64_t>(cellD);
    const float t = static_cast<float>(x - cellD);
    const float a = GradientAt(cell, seed) * t;
    const float b = GradientAt(cell + 1, seed) * (t - 1);
    const float fade = t * t * t * (t * (t * 6 - 15) + 10);
    // The largest value of the blend is 0.5; scale it to reach about 1.
    return 2.0f * (a + (b - a) * fade);
}

Vec3 CameraNoise::Sample(const Vec3& amplitude, uint32_t seedBase) const {
    if (amplitudeGain == 0) return Vec3(0);
    // Each axis gets its own seed and a slightly different rate, so the axes
    // never move in step.
    return amplitudeGain * Vec3(amplitude.x * Gradient1D(_time * frequency, seedBase),
                                amplitude.y * Gradient1D(_time * frequency * 1.13, seedBase + 1),
                                amplitude.z * Gradient1D(_time * frequency * 0.87, seedBase + 2));
}

Vec3 CameraNoise::GetPositionOffset() const { return Sample(positionAmplitude, 11); }
Vec3 CameraNoise::GetRotationOffset() const { return Sample(rotationAmplitude, 23); }

} // namespace wf

WF_COMPONENT(wf::CameraNoise) {
    t.Field("positionAmplitude", &wf::CameraNoise::positionAmplitude);
    t.Field("rotationAmplitude", &wf::CameraNoise::rotationAmplitude);
    t.Field("frequency", &wf::CameraNoise::frequency);
    t.Field("amplitudeGain", &wf::CameraNoise::amplitudeGain);
    t.Field("frequencyGain", &wf::CameraNoise::frequencyGain);
}
