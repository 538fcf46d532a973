#pragma once
// The game's one random stream. Seedable so that tests and the autoplay are
// repeatable.
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace wf {

// Maps the draws of a 32-bit generator (std::mt19937, whose output the
// standard fixes bit for bit) to ranges, the same way on every platform: the
// standard distributions are each library's own and differ between them, so
// a seed would replay differently on a phone. The mappings match what the
// desktop's library gave for this game's ranges, so recorded runs still hold.
struct RandomMapping {
    // [0, 1): the draw over 2^32, in float.
    template <class G> static float Unit(G& g) {
        const float u = static_cast<float>(static_cast<uint32_t>(g())) / 4294967296.0f;
        return u < 1.0f ? u : std::nextafter(1.0f, 0.0f); // rounding can reach 1
    }
    // [0, n), n >= 1, unbiased: the high word of draw * n, redrawn while the
    // low word falls in the short first interval (Lemire, "Fast Random Integer
    // Generation in an Interval", ACM TOMACS 29(1), 2019).
    template <class G> static uint32_t Below(G& g, uint32_t n) {
        uint64_t product = uint64_t(static_cast<uint32_t>(g())) * n;
        auto low = static_cast<uint32_t>(product);
        if (low < n) {
            const uint32_t threshold = (0u - n) % n;
            while (low < threshold) {
                product = uint64_t(static_cast<uint32_t>(g())) * n;
                low = static_cast<uint32_t>(product);
            }
        }
        return static_cast<uint32_t>(product >> 32);
    }
};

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
