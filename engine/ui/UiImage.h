#pragma once
// A picture in the interface: a rectangle in `color`, showing `sprite` if set
// (stretched over the rectangle), drawn whole or, as a Filled image, only up
// to `fillAmount` along a direction or round a full turn (progress bars, the
// crack of the splash, cooldown rings). The fill changes what is drawn, not
// what catches the pointer: the whole rectangle does.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiTexture.h"

namespace wf {

class UiImage final : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin: Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1.
    // Radial360: Bottom 0, Right 1, Top 2, Left 3 (where the sweep starts).
    struct Origin {
        static constexpr int Left = 0, Right = 1;
        static constexpr int Bottom = 0, Top = 1;
        static constexpr int RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3;
    };

    // ---- designer-set ----
    std::shared_ptr<UiTexture> sprite; // none: a plain colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1; // 0..1
    bool fillClockwise = true;

    std::shared_ptr<UiTexture> GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<UiTexture> s) { sprite = std::move(s); }
    float GetFillAmount() const { return fillAmount; }
    void SetFillAmount(float amount) { fillAmount = amount; }

protected:
    void BuildGeometry(UiDrawList& list, const RectTransform& rect, Color tinted) override;

private:
    void BuildRadial(UiDrawList& list, const RectTransform& rect, Color tinted, float amount);
};

} // namespace wf
