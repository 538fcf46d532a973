#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace wf {
namespace {

Vec2 ToScreen(const glm::mat3& m, Vec2 p) { return Vec2(m * Vec3(p, 1)); }

// uv of a point given as fractions (0..1, y up) of the rectangle; textures
// store their top row first.
Vec2 UvAt(Vec2 fraction) { return {fraction.x, 1 - fraction.y}; }

// Where a ray from the centre of the square [-1, 1]^2 at `degrees` leaves it.
Vec2 SquareEdge(float degrees) {
    const float r = degrees * math::Deg2Rad;
    const Vec2 d{std::cos(r), std::sin(r)};
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

} // namespace

void UiImage::BuildGeometry(UiDrawList& list, const RectTransform& rect, Color tinted) {
    const float amount = type == Type::Filled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
    if (amount <= 0) return;
    if (type == Type::Filled && fillMethod == FillMethod::Radial360 && amount < 1) {
        BuildRadial(list, rect, tinted, amount);
        return;
    }
    // The filled part as fractions of the rectangle.
    Vec2 lo{0, 0}, hi{1, 1};
    if (type == Type::Filled && fillMethod == FillMethod::Horizontal) {
        if (fillOrigin == Origin::Right) lo.x = 1 - amount;
        else hi.x = amount;
    } else if (type == Type::Filled && fillMethod == FillMethod::Vertical) {
        if (fillOrigin == Origin::Top) lo.y = 1 - amount;
        else hi.y = amount;
    }
    const UiRect& r = rect.GetLayoutRect();
    const glm::mat3& m = rect.GetLocalToScreen();
    auto at = [&](Vec2 f) { return ToScreen(m, r.GetMin() + f * r.GetSize()); };
    const Vec2 corners[4] = {at(lo), at({hi.x, lo.y}), at(hi), at({lo.x, hi.y})};
    const Vec2 uvs[4] = {UvAt(lo), UvAt({hi.x, lo.y}), UvAt(hi), UvAt({lo.x, hi.y})};
    list.AddQuad(corners, uvs, tinted, sprite, this);
}

void UiImage::BuildRadial(UiDrawList& list, const RectTransform& rect, Color tinted, float amount) {
    // The sweep is measured in the rectangle's own proportions (a square
    // stretched over it), so a quarter fill covers a quarter of any rectangle.
    static constexpr float StartAngle[4] = {-90, 0, 90, 180}; // bottom, right, top, left
    const float start = StartAngle[std::clamp(fillOrigin, 0, 3)];
    const float sweep = amount * 360;
    const float direction = fillClockwise ? -1.0f : 1.0f;

    std::vector<Vec2> square{{0, 0}, SquareEdge(start)};
    // The square's corners the sweep passes, in sweep order.
    std::vector<float> passed;
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        const float along = std::fmod((corner - start) * direction + 720.0f, 360.0f);
        if (along > 0 && along < sweep) passed.push_back(along);
    }
    std::sort(passed.begin(), passed.end());
    for (float along : passed) square.push_back(SquareEdge(start + direction * along));
    square.push_back(SquareEdge(start + direction * sweep));

    const UiRect& r = rect.GetLayoutRect();
    const glm::mat3& m = rect.GetLocalToScreen();
    std::vector<Vec2> points, uvs;
    for (const Vec2& p : square) {
        const Vec2 f = (p + Vec2(1, 1)) * 0.5f;
        points.push_back(ToScreen(m, r.GetMin() + f * r.GetSize()));
        uvs.push_back(UvAt(f));
    }
    list.AddFan(points, uvs, tinted, sprite, this);
}

} // namespace wf
