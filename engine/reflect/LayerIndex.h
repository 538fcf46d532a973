#pragma once
// A designer-set single layer (0..31). Level data names it ("Ground") or gives
// its number; a plain int field would accept any number and lose the name.
namespace wf {

struct LayerIndex {
    int value = 0; // 0..31
    constexpr LayerIndex() = default;
    constexpr LayerIndex(int layer) : value(layer) {}
    constexpr operator int() const { return value; }
};

} // namespace wf
