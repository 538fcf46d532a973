#pragma once
// The root of an interface drawn over the game, in screen space. Its
// rectangle is the whole screen, measured in canvas units: the screen scaled
// so that the reference resolution's width (match 0), height (match 1) or a
// blend of both (in log space, so halving one and doubling the other cancel)
// fits. A canvas under another canvas is an ordinary element of it.
// Canvases draw in sortingOrder (lower first), then in the order enabled.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace wf {

class Canvas final : public Component {
public:
    // ---- designer-set ----
    Vec2 referenceResolution{1080, 1920}; // canvas units the layout was made for (portrait phone)
    float matchWidthOrHeight = 0;         // 0: match the width, 1: the height
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    float GetScaleFactor() const;
    // The whole screen in canvas units, about its centre.
    UiRect GetRect() const;
    glm::mat3 GetCanvasToScreen() const;
    // Enabled, and no ancestor carries an enabled canvas.
    bool IsRootCanvas() const;
    // The root canvas above an object (or on it), if any.
    static Canvas* FindRootCanvas(const GameObject& object);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace wf
