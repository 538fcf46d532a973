/*
 * Reacts to input, drag and broken-puppet events by dimming all three hints and then lighting at
 * most one. Dimming first means no handler has to know which hint was lit before. The stored
 * tutorial flag is read again at each event, so it takes effect at once.
 */
#include "game/presentation/HelperText.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsData.h"

namespace wf {

bool HelperText::IsTutorialDone() { return PrefsData::HasShowTutorial.Get() == 1; }

void HelperText::OnEnable() {
    GameEvents::OnStartInput.Listen({this, &HelperText::OnStartInput});
    GameEvents::StartDragEvent.Listen({this, &HelperText::OnStartDrag});
    GameEvents::BrokeARagDoll.Listen({this, &HelperText::OnPuppetBroke});
}

void HelperText::OnDisable() {
    GameEvents::OnStartInput.Remove({this, &HelperText::OnStartInput});
    GameEvents::StartDragEvent.Remove({this, &HelperText::OnStartDrag});
    GameEvents::BrokeARagDoll.Remove({this, &HelperText::OnPuppetBroke});
}

void HelperText::Start() {
    DimAllHints();
    // At the start the tap hint is lit at once, without a fade.
    if (!IsTutorialDone())
        if (SpriteRenderer* tap = tapText.Get()) tap->SetColor(activeColor);
}

void HelperText::OnStartInput(bool fingerDown) {
    DimAllHints();
    // Pressing leaves every hint dim; lifting the finger fades the tap hint back in.
    if (!fingerDown && !IsTutorialDone()) FadeIn(tapText.Get());
}

void HelperText::OnStartDrag(PuppetHandler*, bool grabbed) {
    DimAllHints();
    if (grabbed && !IsTutorialDone()) FadeIn(throwText.Get());
}

void HelperText::OnPuppetBroke(PuppetHandler*) {
    DimAllHints();
    PrefsData::HasShowTutorial.Set(1);
}

// Killing the tween matters as much as setting the colour: a fade still running would go on
// writing its own colour over the dimmed one.
void HelperText::DimAllHints() {
    for (const Ref<SpriteRenderer>* hint : {&tapText, &holdText, &throwText})
        if (SpriteRenderer* s = hint->Get()) {
            s->SetColor(inActiveColor);
            Tweens::Kill(*s);
        }
}

void HelperText::FadeIn(SpriteRenderer* hint) {
    if (!hint) return;
    // The hint itself is the tween's target, which is how DimAllHints finds the fade to kill.
    Tweens::To(Ref<Object>(hint), [hint] { return hint->GetColor(); }, [hint](Color c) { hint->SetColor(c); },
               activeColor, FadeSeconds);
}

} // namespace wf

WF_COMPONENT(wf::HelperText) {
    t.Field("tapText", &wf::HelperText::tapText);
    t.Field("holdText", &wf::HelperText::holdText);
    t.Field("throwText", &wf::HelperText::throwText);
    t.Field("inActiveColor", &wf::HelperText::inActiveColor);
    t.Field("activeColor", &wf::HelperText::activeColor);
}
