#pragma once
// The flash of a blast: the object's renderers (a glowing sphere, a bright
// sprite) swell from startScale to endScale and fade to nothing over
// `duration`, then the object hides. Starts when first active.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace wf {

class Renderer;

class BlastFlash : public Component {
public:
    // Designer-set.
    float duration = 0.25f;  // seconds of game time
    float startScale = 0.3f; // times the object's own scale
    float endScale = 2.5f;

    void Start() override;
    void Update() override;

    bool IsShowing() const { return _showing; }

    // Every material of the renderer (its own instances) at no more than
    // this opacity, 0..1; opaque ones turn transparent to fade.
    static void Fade(Renderer& renderer, float alpha);

private:
    void Apply(float t);

    Vec3 _baseScale{1.0f};
    float _age = 0;
    bool _showing = true;
};

} // namespace wf
