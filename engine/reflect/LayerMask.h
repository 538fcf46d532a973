#pragma once
// A designer-set set of layers, one bit per layer (bit n = layer n). Level
// data lists layer names (["Ground", "Wall"]) or gives the number.
#include <cstdint>

namespace wf {

struct LayerMask {
    uint32_t bits = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t mask) : bits(mask) {}
    constexpr operator uint32_t() const { return bits; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits & (1u << layer)) != 0; }
};

} // namespace wf
