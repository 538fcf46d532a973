/*
 * Builds a settings canvas with its controls in code and answers their events. BuildSamplePanel
 * makes the objects from the outside in, stores the parts needed later in the panel's Ref fields,
 * and connects the toggle and the button to the two handlers. The handlers reach the controls
 * through those fields and test each one, so a control that is gone is skipped while the rest
 * still respond. Both handlers finish with PlayClick, so they share one AudioSource and its mute
 * state.
 */
#include "tools/sandboxes/SamplePanel.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"

namespace wf {
namespace {

constexpr Color PanelColor{0.13f, 0.15f, 0.24f, 0.96f};
constexpr Color Accent{1.0f, 0.55f, 0.12f, 1};
constexpr Color TrackOn{0.25f, 0.78f, 0.42f, 1};
constexpr Color TrackOff{0.42f, 0.44f, 0.5f, 1};
constexpr Color Ink{0.97f, 0.97f, 1.0f, 1};

// A child placed by its centre relative to the parent's centre.
RectTransform& Place(const std::string& name, Transform& parent, Vec2 centre, Vec2 size) {
    RectTransform& rect = RectTransform::CreateObject(name, &parent);
    rect.anchoredPosition = centre;
    rect.sizeDelta = size;
    return rect;
}

UiImage& Box(const std::string& name, Transform& parent, Vec2 centre, Vec2 size, Color color) {
    UiImage& image = Place(name, parent, centre, size).GetGameObject().AddComponent<UiImage>();
    image.color = color;
    return image;
}

Text& Label(const std::string& name, Transform& parent, Vec2 centre, Vec2 size, std::string text, float fontSize,
            TextAnchor alignment) {
    Text& label = Place(name, parent, centre, size).GetGameObject().AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = Ink;
    label.raycastTarget = false; // the control under it takes the press
    return label;
}

} // namespace

void SamplePanel::PlayClick() {
    if (AudioSource* source = clickSource.Get()) source->Play();
}

// The count rises before the text is made, so the first press shows "Clicks: 1". Counting goes on
// even when the status text is gone.
void SamplePanel::OnButtonClicked() {
    ++_clicks;
    if (Text* t = status.Get()) t->SetText("Clicks: " + std::to_string(_clicks));
    PlayClick();
}

void SamplePanel::OnSoundToggled(bool on) {
    // Mute is set before PlayClick runs below, so switching on is heard and switching off is
    // silent.
    if (AudioSource* source = clickSource.Get()) source->SetMute(!on);
    if (RectTransform* k = knob.Get()) {
        const Vec3 p = k->GetLocalPosition();
        // Only X changes. The knob is 76 wide on a track 200 wide, so at 55 its edge is at 55 + 38
        // = 93, 7 units short of the track's end at 100; -55 mirrors this.
        k->SetLocalPosition({on ? KnobOnX : KnobOffX, p.y, p.z});
    }
    if (UiImage* t = track.Get()) t->color = on ? TrackOn : TrackOff;
    PlayClick();
}

SamplePanel& BuildSamplePanel(const SamplePanelOptions& options) {
    GameObject& root = RectTransform::CreateObject("SamplePanel").GetGameObject();
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = options.sortingOrder;
    SamplePanel& panel = root.AddComponent<SamplePanel>();
    panel.canvas = &canvas;

    AudioSource& source = root.AddComponent<AudioSource>();
    source.clip = options.clickClip;
    // A clip passed in the options wins, and the asset root is tried only without one. If neither
    // gives a clip, the panel is still built and a warning is logged.
    if (!source.clip && !options.assetRoot.empty()) source.clip = AudioClip::LoadResource(options.assetRoot, "Sounds/Click");
    if (!source.clip) Log::Warning("sample panel: no click sound; the buttons stay silent");
    source.volume = 0.8f;
    panel.clickSource = &source;

    // Backdrop: dims the game without taking its touches.
    UiImage& backdrop = root.AddComponent<UiImage>();
    backdrop.color = {0, 0, 0, 0.35f};
    backdrop.raycastTarget = false;

    // Children of the body are placed from its centre, so they must stay within 420 units across
    // and 480 up or down. The title, at 360 with a height of 120, reaches 420.
    UiImage& body = Box("Body", root.GetTransform(), {0, 0}, {840, 960}, PanelColor);
    Transform& b = body.GetTransform();
    panel.body = &body.GetGameObject().AddComponent<CanvasGroup>();

    Label("Title", b, {0, 360}, {760, 120}, "Settings", 80, TextAnchor::MiddleCenter);
    Box("Rule", b, {0, 285}, {720, 6}, Accent).raycastTarget = false;

    // The sound row: a label on the left, a sliding toggle on the right.
    Label("SoundLabel", b, {-130, 140}, {420, 110}, "Sound", 64, TextAnchor::MiddleLeft);
    UiImage& trackImage = Box("SoundToggle", b, {230, 140}, {200, 90}, TrackOn);
    Toggle& toggle = trackImage.GetGameObject().AddComponent<Toggle>();
    // This must agree with the TrackOn colour above and the KnobOnX position below. No listener is
    // attached yet, so nothing else would bring the three into line.
    toggle.isOn = true;
    UiImage& knobImage = Box("Knob", trackImage.GetTransform(), {SamplePanel::KnobOnX, 0}, {76, 76}, Ink);
    knobImage.raycastTarget = false;
    panel.soundToggle = &toggle;
    panel.knob = &knobImage.GetRectTransform();
    panel.track = &trackImage;
    // The listener holds a Ref and tests it on each call, instead of keeping a plain reference to
    // the panel.
    toggle.onValueChanged.AddListener([self = Ref<SamplePanel>(&panel)](bool on) {
        if (SamplePanel* p = self.Get()) p->OnSoundToggled(on);
    });

    UiImage& face = Box("Button", b, {0, -90}, {560, 150}, Accent);
    Button& button = face.GetGameObject().AddComponent<Button>();
    Label("ButtonLabel", face.GetTransform(), {0, 0}, {540, 140}, "Tap me", 64, TextAnchor::MiddleCenter);
    button.onClick.AddListener([self = Ref<SamplePanel>(&panel)] {
        if (SamplePanel* p = self.Get()) p->OnButtonClicked();
    });
    panel.button = &button;

    // The starting text repeats the prefix used in OnButtonClicked and the initial count of 0, so
    // change them together.
    panel.status = &Label("Status", b, {0, -300}, {760, 100}, "Clicks: 0", 52, TextAnchor::MiddleCenter);
    return panel;
}

} // namespace wf
