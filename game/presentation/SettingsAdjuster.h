#pragma once
// One toggle of the settings panel (sound, vibration or music): a button
// picture and a knob that slides between two places. A click flips the
// stored switch (stored inverted: 1 off, 0 on) and tells the game on the
// event bus; the audio and the shake's vibration read the stored value.
// The toggle reads its setting once, when first active.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class IntPref;
class RectTransform;
class UiImage;
class UiTexture;

class SettingsAdjuster : public Component {
public:
    enum class SettingType { Sound = 0, Vibration = 1, Music = 2 };
    static constexpr float KnobSeconds = 0.15f;

    // Designer-set.
    SettingType settingType = SettingType::Sound;
    std::shared_ptr<UiTexture> onSprite;
    std::shared_ptr<UiTexture> offSprite;
    Ref<UiImage> btnImg;
    float onPos = 0;  // canvas units, the knob's X while on
    float offPos = 0; // canvas units, the knob's X while off
    Ref<RectTransform> adjusterKnob;

    void Start() override;
    void AdjustTheSettings();

    bool IsOn() const { return _isOn; }
    static const IntPref& StoredSetting(SettingType type);

private:
    void UpdateTheLook();
    bool _isOn = true;
};

} // namespace wf
