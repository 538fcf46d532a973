#pragma once
// Names of the 32 layers and layer masks by name. The names come from the
// project settings; unnamed layers have an empty name.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace wf {

constexpr int LayerCount = 32;

class Layers {
public:
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    // Back to the built-in names (Default, TransparentFX, Ignore Raycast, Water, UI).
    static void ResetNames();
    // Mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < LayerCount ? (1u << layer) : 0u; }
};

} // namespace wf
