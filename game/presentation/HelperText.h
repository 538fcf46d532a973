#pragma once
// The first-play hints: tap, then (while a puppet hangs on the web) throw.
// Hints are only ever tinted, never hidden, so they keep their place on
// screen. The first broken puppet marks the tutorial done for good (stored),
// and from then on no hint lights again, in this run or any later one.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace wf {

class PuppetHandler;
class SpriteRenderer;

class HelperText : public Component {
public:
    static constexpr float FadeSeconds = 0.3f;

    // Designer-set.
    Ref<SpriteRenderer> tapText;
    Ref<SpriteRenderer> holdText; // only ever dimmed
    Ref<SpriteRenderer> throwText;
    Color inActiveColor{1, 1, 1, 0};
    Color activeColor{1, 1, 1, 1};

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OnStartInput(bool fingerDown);
    void OnStartDrag(PuppetHandler* handler, bool grabbed);
    void OnPuppetBroke(PuppetHandler* handler);

    static bool IsTutorialDone();

private:
    void DimAllHints();
    void FadeIn(SpriteRenderer* hint);
};

} // namespace wf
