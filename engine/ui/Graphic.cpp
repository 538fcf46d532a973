/*
 * Multiplies a graphic's colour by its control tint and the opacity handed in, then passes the
 * result and the object's RectTransform to the subclass's BuildGeometry.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace wf {

void Graphic::Awake() { RectTransform::Require(GetGameObject()); }

RectTransform& Graphic::GetRectTransform() const {
    RectTransform* rect = GetGameObject().GetComponent<RectTransform>();
    WF_ASSERT(rect != nullptr, "a graphic's object has a RectTransform from its Awake on");
    return *rect;
}

void Graphic::Draw(UiDrawList& list, float opacity) {
    Color c{color.r * _controlTint.r, color.g * _controlTint.g, color.b * _controlTint.b,
            color.a * _controlTint.a * opacity};
    // A fully transparent element adds no triangles to the list.
    if (c.a <= 0) return;
    BuildGeometry(list, GetRectTransform(), c);
}

} // namespace wf
