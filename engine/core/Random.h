#pragma once
// The game's one random stream. Seedable so that tests and the autoplay are
// repeatable.
#include <cstdint>

#include "engine/core/Math.h"

namespace wf {

class Random {
public:
    static void InitState(uint32_t seed);
    // Uniform in [min, max].
    static float Range(float min, float max);
    // Uniform in [min, max): max is excluded, as level data written for other
    // engines expects. Returns min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1].
    static float Value();
    static Vec3 InsideUnitSphere();
    static Vec3 OnUnitSphere();
    static Vec2 InsideUnitCircle();
};

} // namespace wf
