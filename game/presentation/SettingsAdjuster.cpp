/*
 * Mirrors one stored switch in a flag, a sprite and a knob position. Start reads the switch and a
 * click flips and stores it; both finish in UpdateTheLook, which draws whatever the flag says.
 */
#include "game/presentation/SettingsAdjuster.h"

#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiTexture.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsData.h"

namespace wf {

const IntPref& SettingsAdjuster::StoredSetting(SettingType type) {
    switch (type) {
    case SettingType::Vibration: return PrefsData::IsVibrationOn;
    case SettingType::Music: return PrefsData::IsMusicOn;
    // Sound leaves the switch for the final return, which also serves a value outside the enum, so
    // a valid reference is returned in every case.
    case SettingType::Sound: break;
    }
    return PrefsData::IsSoundOn;
}

void SettingsAdjuster::Start() {
    _isOn = StoredSetting(settingType).Get() == 0;
    UpdateTheLook();
}

void SettingsAdjuster::AdjustTheSettings() {
    _isOn = !_isOn;
    // Stored before the event goes out, because listeners such as AudioManager read the preference
    // inside their handlers and would otherwise pick up the old value.
    StoredSetting(settingType).Set(_isOn ? 0 : 1);
    GameEvents::AdjustTheSettings.Send();
    UpdateTheLook();
}

void SettingsAdjuster::UpdateTheLook() {
    if (RectTransform* knob = adjusterKnob.Get()) {
        // A quick second click would otherwise leave two slides pulling the knob towards different
        // places. The new slide starts from wherever the knob is now.
        Tweens::Kill(*knob);
        Tweens::To(Ref<Object>(knob), [knob] { return knob->anchoredPosition.x; },
                   [knob](float x) { knob->anchoredPosition.x = x; }, _isOn ? onPos : offPos, KnobSeconds)
            .SetEase(Ease::Linear);
    }
    if (UiImage* image = btnImg.Get()) image->SetSprite(_isOn ? onSprite : offSprite);
}

} // namespace wf

WF_ENUM(wf::SettingsAdjuster::SettingType) {
    t.Value("Sound", wf::SettingsAdjuster::SettingType::Sound);
    t.Value("Vibration", wf::SettingsAdjuster::SettingType::Vibration);
    t.Value("Music", wf::SettingsAdjuster::SettingType::Music);
}

WF_COMPONENT(wf::SettingsAdjuster) {
    t.Field("settingType", &wf::SettingsAdjuster::settingType);
    t.Field("onSprite", &wf::SettingsAdjuster::onSprite);
    t.Field("offSprite", &wf::SettingsAdjuster::offSprite);
    t.Field("btnImg", &wf::SettingsAdjuster::btnImg);
    t.Field("onPos", &wf::SettingsAdjuster::onPos);
    t.Field("offPos", &wf::SettingsAdjuster::offPos);
    t.Field("adjusterKnob", &wf::SettingsAdjuster::adjusterKnob);
    t.Method("AdjustTheSettings", &wf::SettingsAdjuster::AdjustTheSettings);
}
