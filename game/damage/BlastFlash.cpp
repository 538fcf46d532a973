/*
 * Drives scale and opacity from one normalised time t. Start captures the object's scale and shows
 * t = 0; Update adds the frame time to the age, applies the new t and deactivates the object once
 * t reaches 1. Each scale is computed from the captured base, not from the current one, so steps
 * never compound.
 */
#include "game/damage/BlastFlash.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace wf {

void BlastFlash::Start() {
    _baseScale = GetTransform().GetLocalScale();
    // Each copy fades on its own, not every flash sharing the material.
    for (Renderer* r : GetGameObject().GetComponents<Renderer>())
        for (int i = 0; i < r->GetMaterialCount(); ++i) r->GetMaterial(i);
    Apply(0);
}

void BlastFlash::Update() {
    if (!_showing) return;
    _age += Time::DeltaTime();
    // A zero or negative duration gives t = 1 without dividing, so the flash ends on its first
    // Update.
    const float t = duration > 0 ? std::clamp(_age / duration, 0.0f, 1.0f) : 1.0f;
    Apply(t);
    if (t >= 1.0f) {
        _showing = false;
        GetGameObject().SetActive(false);
    }
}

void BlastFlash::Apply(float t) {
    // Fast out, slow settle: the flash is biggest almost at once.
    const float grow = 1.0f - (1.0f - t) * (1.0f - t);
    // With the default scales, t = 0.5 gives grow = 0.75 and a factor of 0.3 + 2.2 * 0.75 = 1.95.
    GetTransform().SetLocalScale(_baseScale * (startScale + (endScale - startScale) * grow));
    for (Renderer* r : GetGameObject().GetComponents<Renderer>()) Fade(*r, 1.0f - t);
}

void BlastFlash::Fade(Renderer& renderer, float alpha) {
    for (int i = 0; i < renderer.GetMaterialCount(); ++i) {
        Material& m = renderer.GetMaterial(i);
        if (m.blendMode == BlendMode::Opaque) m.blendMode = BlendMode::Transparent;
        Color c = m.GetColor();
        // Opacity only ever goes down here: a material that began at 0.4 keeps it until alpha
        // drops below 0.4.
        c.a = std::min(c.a, alpha);
        m.SetColor(c);
    }
}

} // namespace wf

WF_COMPONENT(wf::BlastFlash) {
    t.Field("duration", &wf::BlastFlash::duration);
    t.Field("startScale", &wf::BlastFlash::startScale);
    t.Field("endScale", &wf::BlastFlash::endScale);
}
