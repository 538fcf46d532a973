/*
 * Steps a renderer's first material through a colour list, using an index that persists between
 * calls and wraps at the end.
 */
#include "game/scripting/ChangeMaterial.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/Renderer.h"

namespace wf {

void ChangeMaterial::UpdateMaterialColor() {
    Renderer* renderer = mesh.Get();
    if (colorsToChange.empty() || !renderer) return;
    // The list may have been shortened since the last call.
    if (_curMatIndex >= static_cast<int>(colorsToChange.size())) _curMatIndex = 0;
    renderer->GetMaterial(0).SetColor(colorsToChange[static_cast<size_t>(_curMatIndex)]);
    // The list is known to be non-empty here, so the modulo has a non-zero divisor; with three
    // colours, index 2 becomes (2 + 1) % 3 = 0.
    _curMatIndex = (_curMatIndex + 1) % static_cast<int>(colorsToChange.size());
}

} // namespace wf

WF_COMPONENT(wf::ChangeMaterial) {
    t.Field("mesh", &wf::ChangeMaterial::mesh);
    t.Field("colorsToChange", &wf::ChangeMaterial::colorsToChange);
    t.Method("UpdateMaterialColor", &wf::ChangeMaterial::UpdateMaterialColor);
}
