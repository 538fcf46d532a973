/*
 * Keeps one process-wide table of layer names, indexed by layer number, and turns names into
 * numbers and bit masks. Lookups scan the table, so a renamed layer takes effect at once.
 */
#include "engine/core/Layers.h"

namespace wf {
namespace {

std::array<std::string, LayerCount>& Names() {
    static std::array<std::string, LayerCount> names = [] {
        std::array<std::string, LayerCount> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this an empty name would match the first of
    // them, layer 3 by default.
    if (name.empty()) return -1;
    for (int i = 0; i < LayerCount; ++i)
        if (Names()[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= LayerCount) return empty;
    return Names()[static_cast<size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= LayerCount) return;
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::ResetNames() {
    for (auto& n : Names()) n.clear();
    Names()[0] = "Default";
    Names()[1] = "TransparentFX";
    Names()[2] = "Ignore Raycast";
    Names()[4] = "Water";
    Names()[5] = "UI";
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // An unknown name gives -1, whose Bit is 0; "Default" and "UI" give 1 | 32 = 33.
    for (std::string_view n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

} // namespace wf
