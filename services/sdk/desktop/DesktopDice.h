#pragma once
// The desktop simulation's draws (fill, display failures), from the seed of
// the settings so that a run can be repeated.
#include <cstdint>
#include <random>

#include "engine/core/Random.h"

namespace wf {

class DesktopDice {
public:
    explicit DesktopDice(uint32_t seed) : _engine(seed) {}
    // True with the given probability (0..1).
    bool Roll(float probability) {
        if (probability >= 1.0f) return true;
        if (probability <= 0.0f) return false;
        return RandomMapping::Unit(_engine) < probability;
    }

private:
    std::mt19937 _engine;
};

} // namespace wf
