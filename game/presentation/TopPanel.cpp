/*
 * Fades the restart button out when the last puppet is killed and back in after a delay once the
 * level is complete. Both are driven by events heard only while the component is enabled.
 */
#include "game/presentation/TopPanel.h"

#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/GameEvents.h"

namespace wf {

void TopPanel::OnEnable() {
    GameEvents::KilledAllPuppet.Listen({this, &TopPanel::HideTheRestartButton});
    GameEvents::GameStateChanged.Listen({this, &TopPanel::OnGameStateChanged});
}

void TopPanel::OnDisable() {
    GameEvents::KilledAllPuppet.Remove({this, &TopPanel::HideTheRestartButton});
    GameEvents::GameStateChanged.Remove({this, &TopPanel::OnGameStateChanged});
}

void TopPanel::HideTheRestartButton() {
    if (CanvasGroup* group = restartBtn.Get()) ExtensionMethods::SmoothHideCanvas(*group);
}

void TopPanel::OnGameStateChanged(GameState state) {
    if (state != GameState::LevelComplete) return;
    // The callback holds a copy of the button reference instead of `this`, so it does not depend
    // on the panel still existing, and it looks the button up again when it fires.
    Tweens::DelayedCall(ReshowDelay, [button = restartBtn] {
        if (CanvasGroup* group = button.Get()) ExtensionMethods::SmoothShowCanvas(*group);
    }, /*unscaled*/ true);
}

} // namespace wf

WF_COMPONENT(wf::TopPanel) { t.Field("restartBtn", &wf::TopPanel::restartBtn); }
