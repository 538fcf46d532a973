#pragma once
// What the desktop overlays are built from: boxes, labels and buttons placed
// by anchors, a fixed-size card scaled to fit whichever screen it is on, and
// the root canvas object an overlay owns in one engine. Internal to
// services/overlay (the tests see it too).
#include <cstdint>
#include <string>

#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace wf {

class Button;
class Engine;
class RectTransform;
class Transform;
class UiImage;

namespace overlay {

// Every overlay canvas lays out for a portrait phone (1080 x 1920 canvas
// units) and matches width and height half and half: a portrait window's
// canvas is 1080 x 1920 units, a 16:9 landscape one 1920 x 1080, and the
// shorter side stays near 1080 units for any usual shape.
constexpr float ReferenceWidth = 1080;
constexpr float ReferenceHeight = 1920;
constexpr float MatchWidthOrHeight = 0.5f;

constexpr Color Ink{0.97f, 0.97f, 1.0f, 1};
constexpr Color DimInk{0.75f, 0.77f, 0.85f, 1};
constexpr Color DarkInk{0.1f, 0.1f, 0.14f, 1};
constexpr Color CardColor{0.13f, 0.15f, 0.24f, 1};
constexpr Color RaisedColor{0.22f, 0.24f, 0.34f, 1};
constexpr Color Accent{1.0f, 0.55f, 0.12f, 1};

// A new element under `parent`: anchored at `anchor` (0..1 of the parent),
// its `pivot` at `position` from there, `size` canvas units.
RectTransform& Place(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size);
UiImage& Box(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size, Color color);
// A label that lets the pointer through to what is under it.
Text& Label(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
            std::string text, float fontSize, TextAnchor alignment, Color color = Ink);
// A button face in `color` with a centred label filling it (less a padding).
Button& MakeButton(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                   std::string text, float fontSize, Color color, Color textColor = Ink);
// The label a MakeButton button carries.
Text* ButtonLabel(const Button& button);

// Whether the default font draws `codepoint` with a glyph of its own rather
// than its missing-glyph box. False without a font.
bool DefaultFontHas(uint32_t codepoint);

// Scales its object uniformly about its pivot so that an element of
// `designSize` canvas units fits inside the root canvas less `margin` on every
// side, never above `maxScale`. Runs in LateUpdate (before drawing) and
// whenever Apply is called, so a resized window refits by the next frame.
class FitInCanvas final : public Component {
public:
    Vec2 designSize{100, 100};
    float margin = 30;
    float maxScale = 1;

    void Apply();
    float GetScale() const { return _scale; }
    void LateUpdate() override { Apply(); }

private:
    float _scale = 1;
};

// The root object of one overlay: a root canvas drawn over the game, kept
// across scene changes, owned in the engine that was current when it was
// made. It reads as gone once that object is destroyed (or being destroyed),
// once that engine is gone, and while another engine is current: the overlay
// then builds afresh in the current one. Nothing of an engine that is not
// current is ever touched.
class OwnedRoot {
public:
    OwnedRoot() = default;
    OwnedRoot(const OwnedRoot&) = delete;
    OwnedRoot& operator=(const OwnedRoot&) = delete;
    ~OwnedRoot() { Destroy(); }

    GameObject* Get() const;
    // A new root with a Canvas at `sortingOrder`, in the current engine (which
    // must exist); a stale root of the current engine is destroyed first.
    GameObject& Create(const std::string& name, int sortingOrder);
    // Destroys the root (at the end of the frame) if it lives in the current engine.
    void Destroy();

private:
    Engine* _engine = nullptr;
    Ref<GameObject> _root;
};

// Neither the object nor any object above it is being destroyed.
bool NotDestroying(const GameObject& object);
// A reference that is set, to something that is not being destroyed (on an
// object that is not, under objects that are not).
template <class T> bool Alive(const Ref<T>& ref) {
    const T* target = ref.Get();
    if (!target) return false;
    if constexpr (std::is_base_of_v<GameObject, T>) return NotDestroying(*target);
    else return !target->IsDestroyPending() && NotDestroying(target->GetGameObject());
}

} // namespace overlay
} // namespace wf
