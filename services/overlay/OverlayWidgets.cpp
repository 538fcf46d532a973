/*
 * Builds the plain interface pieces the overlays share and manages the root object an overlay
 * owns. The builders stack up: a placed rectangle gets an image or a text, and a button is a
 * coloured box with a text inside it. The root holder remembers both its object and the engine it
 * was made in, and checks both before handing the object out. Creating a root destroys the former
 * one first, so a holder does not leave two behind in the current engine.
 */
#include "services/overlay/OverlayWidgets.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace wf::overlay {

RectTransform& Place(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    RectTransform& rect = RectTransform::CreateObject(name, &parent);
    // Both anchors sit on one point, so the parent's size adds nothing and sizeDelta is the
    // element's full size.
    rect.SetAnchors(anchor, anchor);
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

UiImage& Box(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
             Color color) {
    UiImage& image = Place(name, parent, anchor, pivot, position, size).GetGameObject().AddComponent<UiImage>();
    image.color = color;
    return image;
}

Text& Label(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
            std::string text, float fontSize, TextAnchor alignment, Color color) {
    Text& label = Place(name, parent, anchor, pivot, position, size).GetGameObject().AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = color;
    label.raycastTarget = false; // the control under it takes the press
    return label;
}

namespace {
constexpr float ButtonPadding = 12; // canvas units between a button's edge and its label
} // namespace

Button& MakeButton(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                   std::string text, float fontSize, Color color, Color textColor) {
    UiImage& face = Box(name, parent, anchor, pivot, position, size, color);
    Button& button = face.GetGameObject().AddComponent<Button>();
    // The padding comes off both sides: a 280 x 120 button gets a 256 x 96 label.
    Text& label = Label("Label", face.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                        size - Vec2(2 * ButtonPadding, 2 * ButtonPadding), std::move(text), fontSize,
                        TextAnchor::MiddleCenter, textColor);
    label.horizontalOverflow = HorizontalWrapMode::Overflow; // one line; the layout leaves room for it
    return button;
}

Text* ButtonLabel(const Button& button) { return button.GetGameObject().GetComponentInChildren<Text>(true); }

bool DefaultFontHas(uint32_t codepoint) {
    const std::shared_ptr<Font> font = Font::Default();
    if (!font) return false;
    constexpr int Size = 48;
    const Font::Glyph glyph = font->GetGlyph(codepoint, Size);
    // U+10FFFF is a noncharacter: no font maps it, so it draws the missing-glyph box.
    const Font::Glyph missing = font->GetGlyph(0x10FFFF, Size);
    // Only the metrics are compared, not the pixels; a difference in one of the five is enough to
    // count as a real glyph.
    return !(glyph.advance == missing.advance && glyph.width == missing.width && glyph.height == missing.height &&
             glyph.x0 == missing.x0 && glyph.y0 == missing.y0);
}

void FitInCanvas::Apply() {
    const Canvas* canvas = Canvas::FindRootCanvas(GetGameObject());
    if (!canvas || designSize.x <= 0 || designSize.y <= 0) return;
    const UiRect room = canvas->GetRect();
    const float fit = std::min((room.width - 2 * margin) / designSize.x, (room.height - 2 * margin) / designSize.y);
    // With a margin of 40, a 900 x 500 card in an 800 x 1400 canvas gives min(720 / 900, 1320 /
    // 500) = 0.8. The lower bound keeps a tiny window from giving a zero or negative scale;
    // maxScale must not be below it, as std::clamp needs ordered bounds.
    _scale = std::clamp(fit, 0.05f, maxScale);
    Transform& t = GetTransform();
    const Vec3 scale{_scale, _scale, 1};
    // Runs every frame, so the transform is written only when the scale has changed.
    if (t.GetLocalScale() != scale) t.SetLocalScale(scale);
}

bool NotDestroying(const GameObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (t->GetGameObject().IsDestroyPending()) return false;
    return true;
}

GameObject* OwnedRoot::Get() const {
    GameObject* root = _root.Get();
    // The engine is compared before the object is looked into, so a root of another engine is not
    // dereferenced here.
    if (!root || _engine != Engine::TryCurrent() || !NotDestroying(*root)) return nullptr;
    return root;
}

GameObject& OwnedRoot::Create(const std::string& name, int sortingOrder) {
    Destroy();
    Engine& engine = Engine::Current();
    GameObject& root = RectTransform::CreateObject(name).GetGameObject();
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.referenceResolution = {ReferenceWidth, ReferenceHeight};
    canvas.matchWidthOrHeight = MatchWidthOrHeight;
    canvas.sortingOrder = sortingOrder;
    engine.DontDestroyOnLoad(root);
    _engine = &engine;
    _root.Reset(&root);
    return root;
}

void OwnedRoot::Destroy() {
    // Going through Get means that a root of another engine is merely forgotten, not destroyed.
    if (GameObject* root = Get()) _engine->Destroy(*root);
    _root.Reset();
    _engine = nullptr;
}

} // namespace wf::overlay
