#pragma once
// Cycles a renderer's colour through a list, one step per call, starting
// with the first entry. An empty list does nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace wf {

class Renderer;

class ChangeMaterial : public Component {
public:
    // ---- designer-set ----
    Ref<Renderer> mesh;
    std::vector<Color> colorsToChange;

    void UpdateMaterialColor();

private:
    int _curMatIndex = 0;
};

} // namespace wf
