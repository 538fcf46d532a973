/*
 * Draws its values from one shared mt19937, so each draw moves the stream for all later ones. The
 * fixed starting seed makes runs repeat even without InitState.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <random>
#include <utility>

namespace wf {
namespace {

std::mt19937& Engine() {
    static std::mt19937 engine(12345u);
    return engine;
}

} // namespace

void Random::InitState(uint32_t seed) { Engine().seed(seed); }

// Unit stops one float below 1; the factor just above 1 rounds that top value to exactly 1.
float Random::Value() { return RandomMapping::Unit(Engine()) * std::nextafter(1.0f, 2.0f); }

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The span as unsigned: max - min can overflow int.
    const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
    return static_cast<int>(static_cast<uint32_t>(min) + RandomMapping::Below(Engine(), span));
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        // Braces evaluate left to right, which fixes which draw goes to x, y and z. Points in the
        // cube's corners are redrawn, keeping the spread even.
        Vec3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        Vec3 v = InsideUnitSphere();
        const float len = glm::length(v);
        if (len > 1e-3f) return v / len;
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        Vec2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

} // namespace wf
