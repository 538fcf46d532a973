#pragma once
// Scrolls one material's texture of its renderer, so the web seems to stream
// while the player aims. Works on the renderer's own material instance.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class Renderer;

class TextureAnimate : public Component {
public:
    // Designer-set.
    int matIndex = 0;
    float speedX = 0.1f; // texture units per second
    float speedY = 0.1f;
    Ref<Renderer> myRenderer; // taken from this object when first active

    void Start() override;
    void LateUpdate() override;

private:
    float _curX = 0, _curY = 0;
};

} // namespace wf
