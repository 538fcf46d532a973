#pragma once
// A settings-style panel built entirely from code: a title, a "Sound" toggle
// with a sliding knob, a button with a label, and a status line that counts
// the clicks. Each click plays the interface click through the panel's
// AudioSource; the toggle mutes it. It shows the interface pieces working
// together before panel prefabs load from "Panels/...", and the window shows
// it over the 3D view. The dimmed backdrop does not catch the pointer, so
// the game behind the panel still gets touches outside it.
#include <filesystem>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class AudioClip;
class AudioSource;
class Button;
class Canvas;
class CanvasGroup;
class RectTransform;
class Text;
class Toggle;
class UiImage;

struct SamplePanelOptions {
    // The click sound; when empty it is loaded from assetRoot/Sounds/Click.
    std::shared_ptr<AudioClip> clickClip;
    std::filesystem::path assetRoot;
    int sortingOrder = 10; // above the game's own canvases
};

class SamplePanel final : public Component {
public:
    static constexpr float KnobOnX = 55;   // knob's local X while on, canvas units
    static constexpr float KnobOffX = -55; // and while off

    Ref<Canvas> canvas;
    Ref<CanvasGroup> body;
    Ref<Toggle> soundToggle;
    Ref<RectTransform> knob;
    Ref<UiImage> track;
    Ref<Button> button;
    Ref<Text> status;
    Ref<AudioSource> clickSource;

    int GetClickCount() const { return _clicks; }

    void OnButtonClicked();
    void OnSoundToggled(bool on);

private:
    void PlayClick();
    int _clicks = 0;
};

// Makes the panel (a root canvas object named "SamplePanel") in the active scene.
SamplePanel& BuildSamplePanel(const SamplePanelOptions& options = {});

} // namespace wf
