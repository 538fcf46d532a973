/*
 * Drives the win banner from one flag and one timer. Celebrate raises _celebrating and zeroes
 * _shownFor, Update then shrinks the banner from PopScale to its own size, and HideTheBanner
 * lowers the flag again. Sound and confetti are started once in Celebrate, and hiding the banner
 * does not touch them.
 */
#include "game/presentation/WinCelebration.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/GameEvents.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/ConfettiBurst.h"

namespace wf {

void WinCelebration::Awake() { HideTheBanner(); }

void WinCelebration::OnEnable() {
    GameEvents::KilledAllPuppet.Listen({this, &WinCelebration::Celebrate});
    GameEvents::GameStateChanged.Listen({this, &WinCelebration::OnGameStateChanged});
}

void WinCelebration::OnDisable() {
    GameEvents::KilledAllPuppet.Remove({this, &WinCelebration::Celebrate});
    GameEvents::GameStateChanged.Remove({this, &WinCelebration::OnGameStateChanged});
}

void WinCelebration::Celebrate() {
    if (_celebrating) return;
    _celebrating = true;
    _shownFor = 0;
    // Banner, audio manager and confetti are each optional: a missing one is skipped and the
    // others still play.
    if (CanvasGroup* group = banner.Get()) {
        ExtensionMethods::ShowCanvas(*group);
        // The banner is a message, not a button: presses go on to the play area.
        group->SetInteractable(false);
        group->SetBlocksRaycasts(false);
        group->GetTransform().SetLocalScale(Vec3(PopScale, PopScale, 1));
    }
    if (AudioManager* audio = AudioManager::Instance) audio->PlaySoundOneShot(sound);
    if (ConfettiBurst* burst = confetti.Get()) burst->Burst();
}

void WinCelebration::OnGameStateChanged(GameState state) {
    if (state == GameState::LevelComplete || state == GameState::LevelStart) HideTheBanner();
}

void WinCelebration::HideTheBanner() {
    // Lets the next win celebrate again, and keeps Update from scaling a hidden banner.
    _celebrating = false;
    if (CanvasGroup* group = banner.Get()) {
        ExtensionMethods::HideCanvas(*group);
        group->GetTransform().SetLocalScale(Vec3(1));
    }
}

void WinCelebration::Update() {
    // The frame that takes _shownFor to PopSeconds or past it has already written a scale of
    // exactly 1, so later frames have nothing left to do.
    if (!_celebrating || _shownFor >= PopSeconds) return;
    _shownFor += Time::UnscaledDeltaTime();
    CanvasGroup* group = banner.Get();
    if (!group) return;
    // Eases out: quick at first, settling on its own size.
    const float left = 1.0f - std::min(_shownFor / PopSeconds, 1.0f);
    // Halfway, at 0.125 s, left is 0.5 and the scale is 1 + 0.35 * 0.25 = 1.0875; from 0.25 s on
    // left is 0 and the scale is 1.
    const float scale = 1.0f + (PopScale - 1.0f) * left * left;
    group->GetTransform().SetLocalScale(Vec3(scale, scale, 1));
}

} // namespace wf

WF_COMPONENT(wf::WinCelebration) {
    t.Field("banner", &wf::WinCelebration::banner);
    t.Field("confetti", &wf::WinCelebration::confetti);
    t.Field("sound", &wf::WinCelebration::sound);
    t.Method("Celebrate", &wf::WinCelebration::Celebrate);
}
