/*
 * Adds speed times frame time to a stored texture offset and writes it to one material each frame.
 * Start finds the renderer and takes the material's present offset as the starting value, so the
 * first LateUpdate scrolls on from there without a jump.
 */
#include "game/input/TextureAnimate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Renderer.h"

namespace wf {

void TextureAnimate::Start() {
    myRenderer = Ref<Renderer>(GetGameObject().GetComponent<Renderer>());
    Renderer* r = myRenderer.Get();
    if (!r || matIndex < 0 || matIndex >= r->GetMaterialCount()) {
        Log::Warning(GetGameObject().GetName(), ": TextureAnimate: ", r ? "matIndex is not one of the renderer's materials" : "no renderer on this object");
        return;
    }
    const Vec2 offset = r->GetMaterial(matIndex).GetTextureOffset();
    _curX = offset.x;
    _curY = offset.y;
}

void TextureAnimate::LateUpdate() {
    Renderer* r = myRenderer.Get();
    // Tested again each frame, as the renderer or its material count may have changed since Start.
    if (!r || matIndex < 0 || matIndex >= r->GetMaterialCount()) return;
    // At speedX 0.1, a frame of 0.02 s adds 0.002.
    _curX += Time::DeltaTime() * speedX;
    _curY += Time::DeltaTime() * speedY;
    r->GetMaterial(matIndex).SetTextureOffset({_curX, _curY});
}

} // namespace wf

WF_COMPONENT(wf::TextureAnimate) {
    t.Field("matIndex", &wf::TextureAnimate::matIndex);
    t.Field("speedX", &wf::TextureAnimate::speedX);
    t.Field("speedY", &wf::TextureAnimate::speedY);
}
