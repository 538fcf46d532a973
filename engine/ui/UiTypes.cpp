// Level-data registration of the interface components, so panels
// ("Panels/SettingsPanel") are prefab files loaded by path and instantiated.
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiTexture.h"

using namespace wf;

// The strings are the names level data uses. An enumerator can be renamed in C++ as long as its
// string stays, but changing a string breaks the files that hold it.
WF_ENUM(TextAnchor) {
    t.Value("UpperLeft", TextAnchor::UpperLeft);
    t.Value("UpperCenter", TextAnchor::UpperCenter);
    t.Value("UpperRight", TextAnchor::UpperRight);
    t.Value("MiddleLeft", TextAnchor::MiddleLeft);
    t.Value("MiddleCenter", TextAnchor::MiddleCenter);
    t.Value("MiddleRight", TextAnchor::MiddleRight);
    t.Value("LowerLeft", TextAnchor::LowerLeft);
    t.Value("LowerCenter", TextAnchor::LowerCenter);
    t.Value("LowerRight", TextAnchor::LowerRight);
}
WF_ENUM(HorizontalWrapMode) {
    t.Value("Wrap", HorizontalWrapMode::Wrap);
    t.Value("Overflow", HorizontalWrapMode::Overflow);
}
// "Overflow" also appears in HorizontalWrapMode; the two do not clash, since each enum is
// registered with its own names.
WF_ENUM(VerticalWrapMode) {
    t.Value("Truncate", VerticalWrapMode::Truncate);
    t.Value("Overflow", VerticalWrapMode::Overflow);
}
WF_ENUM(UiImage::Type) {
    t.Value("Simple", UiImage::Type::Simple);
    t.Value("Filled", UiImage::Type::Filled);
}
WF_ENUM(UiImage::FillMethod) {
    t.Value("Horizontal", UiImage::FillMethod::Horizontal);
    t.Value("Vertical", UiImage::FillMethod::Vertical);
    t.Value("Radial360", UiImage::FillMethod::Radial360);
}

// UiSystem sorts by sortingOrder for root canvases only; a canvas nested in another is drawn where
// it stands in the tree.
WF_COMPONENT(Canvas) {
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.Field("sortingOrder", &Canvas::sortingOrder);
}
// Only the inputs of layout are listed. The rectangle and matrix that UiSystem reads back are
// worked out again in each layout pass, so they have no place in the data.
WF_COMPONENT(RectTransform) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
}
// These act on the whole subtree: UiSystem carries the combined effect from parent to child while
// laying out.
WF_COMPONENT(CanvasGroup) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
// Abstract, so it serves as a base and not as a component to create. UiImage and Text name it as
// their Base, which is why neither repeats color or raycastTarget.
WF_COMPONENT(Graphic) {
    t.Abstract();
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}
WF_COMPONENT(UiImage) {
    t.Base<Graphic>();
    // Given in data as a resource path, which the loader in UiTexture.cpp turns into a texture.
    t.Field("sprite", &UiImage::sprite);
    t.Field("type", &UiImage::type);
    t.Field("fillMethod", &UiImage::fillMethod);
    t.Field("fillOrigin", &UiImage::fillOrigin);
    t.Field("fillAmount", &UiImage::fillAmount);
    t.Field("fillClockwise", &UiImage::fillClockwise);
}
WF_COMPONENT(Text) {
    t.Base<Graphic>();
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("horizontalOverflow", &Text::horizontalOverflow);
    t.Field("verticalOverflow", &Text::verticalOverflow);
    t.Field("lineSpacing", &Text::lineSpacing);
}
// The shared part of Button and Toggle: a field added here reaches both through their Base entry.
WF_COMPONENT(Selectable) {
    t.Abstract();
    t.Field("interactable", &Selectable::interactable);
    t.Field("normalColor", &Selectable::normalColor);
    t.Field("pressedColor", &Selectable::pressedColor);
    t.Field("disabledColor", &Selectable::disabledColor);
}
WF_COMPONENT(Button) {
    t.Base<Selectable>();
    // The name in data is onClick although the member is onClickEvent; files depend on the string.
    t.Field("onClick", &Button::onClickEvent);
    t.Method("Press", &Button::Press);
}
WF_COMPONENT(Toggle) {
    t.Base<Selectable>();
    t.Field("isOn", &Toggle::isOn);
    t.Field("graphic", &Toggle::graphic);
}
