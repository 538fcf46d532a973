/*
 * Works out how canvas units map to screen pixels, and which canvas heads a branch of the scene.
 * The scale is computed from the current screen size on each call, and the rectangle and matrix
 * follow from it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace wf {

float Canvas::GetScaleFactor() const {
    const Vec2 screen = UiSystem::Get().GetScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // With a 1080x1920 reference on a 2160x1920 screen the logs are 1 and 0: match 0 gives 2,
    // match 1 gives 1, and 0.5 about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

UiRect Canvas::GetRect() const {
    const Vec2 size = UiSystem::Get().GetScreenSize() / GetScaleFactor();
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

glm::mat3 Canvas::GetCanvasToScreen() const {
    const float s = GetScaleFactor();
    const Vec2 centre = UiSystem::Get().GetScreenSize() * 0.5f;
    return glm::mat3(Vec3(s, 0, 0), Vec3(0, s, 0), Vec3(centre, 1));
}

bool Canvas::IsRootCanvas() const {
    if (!IsEnabled()) return false;
    for (const Transform* t = GetTransform().GetParent(); t; t = t->GetParent())
        if (const Canvas* above = t->GetGameObject().GetComponent<Canvas>(); above && above->IsEnabled()) return false;
    return true;
}

Canvas* Canvas::FindRootCanvas(const GameObject& object) {
    Canvas* found = nullptr;
    // Goes on to the top, so the highest enabled canvas wins over nearer ones.
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (Canvas* c = t->GetGameObject().GetComponent<Canvas>(); c && c->IsEnabled()) found = c;
    return found;
}

void Canvas::OnEnable() { UiSystem::Get().Register(*this); }

void Canvas::OnDisable() {
    // The engine or its UiSystem may already be gone.
    if (Engine* engine = Engine::TryCurrent())
        if (UiSystem* ui = engine->FindSystem<UiSystem>()) ui->Unregister(*this);
}

} // namespace wf
