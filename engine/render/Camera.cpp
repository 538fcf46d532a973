/*
 * Derives a camera's pixel rectangle, matrices and point conversions afresh on each call from its
 * public fields, its transform and the screen size, so no cached state can go stale. The
 * conversions build on one another: the rectangle gives the aspect, the aspect shapes the
 * projection, and projection and view together map points both ways. Enabling a camera registers
 * it with the RenderSystem, whose list the static lookups read. An engine must be current for
 * nearly all of this.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace wf {

Camera* Camera::GetMain() {
    auto* system = Engine::Current().FindSystem<RenderSystem>();
    if (!system) return nullptr;
    for (Camera* c : system->GetCameras())
        if (c->GetGameObject().CompareTag("MainCamera") && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::GetAllCameras() {
    auto* system = Engine::Current().FindSystem<RenderSystem>();
    return system ? system->GetCamerasInOrder() : std::vector<Camera*>{};
}

PixelRect Camera::GetPixelRect() const {
    const auto* system = Engine::Current().FindSystem<RenderSystem>();
    // Without a render system, a 540 by 960 screen is assumed.
    const float w = system ? static_cast<float>(system->GetScreenWidth()) : 540.0f;
    const float h = system ? static_cast<float>(system->GetScreenHeight()) : 960.0f;
    // The edges are clamped, not the size, so a part off the screen is cut away. With y 0.08,
    // height 1 and 960 pixels, the edges round to 77 and 960, leaving a height of 883.
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
    const float y0 = std::clamp(rect.y, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    PixelRect r;
    r.x = static_cast<int>(std::lround(x0 * w));
    r.y = static_cast<int>(std::lround(y0 * h));
    r.width = std::max(0, static_cast<int>(std::lround(x1 * w)) - r.x);
    r.height = std::max(0, static_cast<int>(std::lround(y1 * h)) - r.y);
    return r;
}

float Camera::GetAspect() const {
    const PixelRect r = GetPixelRect();
    // An empty rectangle gives 1, which avoids a division by zero and keeps the projection
    // invertible.
    return r.width > 0 && r.height > 0 ? static_cast<float>(r.width) / static_cast<float>(r.height) : 1.0f;
}

Mat4 Camera::GetViewMatrix() const {
    const Transform& t = GetTransform();
    // Scale never reaches the view: a scaled camera parent must not squash the picture.
    const Mat4 camToWorld = glm::translate(Mat4(1), t.GetPosition()) * glm::mat4_cast(t.GetRotation());
    return glm::inverse(camToWorld);
}

Mat4 Camera::GetProjectionMatrix() const {
    const float aspect = GetAspect();
    // Keeps near above zero and far beyond near, since the projection divides by their difference.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float s = orthographicSize;
        return glm::orthoLH_NO(-s * aspect, s * aspect, -s, s, n, f);
    }
    // Kept off 0 and 180 degrees, where the tangent of the half angle becomes zero or infinite.
    const float fov = std::clamp(fieldOfView, 0.01f, 179.0f) * math::Deg2Rad;
    return glm::perspectiveLH_NO(fov, aspect, n, f);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const PixelRect r = GetPixelRect();
    const float w = static_cast<float>(std::max(r.width, 1)), h = static_cast<float>(std::max(r.height, 1));
    // Maps pixels to -1..1 within the camera's rectangle: in one 540 wide starting at 0, x 270
    // gives 0.
    const Vec2 ndc((screen.x - static_cast<float>(r.x)) / w * 2 - 1, (screen.y - static_cast<float>(r.y)) / h * 2 - 1);
    const Mat4 inv = glm::inverse(GetProjectionMatrix() * GetViewMatrix());
    // Depth -1 is the near plane and 1 the far plane, as the _NO projections define them. Dividing
    // by w undoes the perspective.
    Vec4 nearP = inv * Vec4(ndc, -1, 1), farP = inv * Vec4(ndc, 1, 1);
    const Vec3 a = Vec3(nearP) / nearP.w, b = Vec3(farP) / farP.w;
    return {a, glm::normalize(b - a)};
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 clip = GetProjectionMatrix() * GetViewMatrix() * Vec4(world, 1);
    // Under perspective, w is zero for a point level with the camera, so a tiny value stands in
    // for it.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Transform& t = GetTransform();
    const float depth = glm::dot(world - t.GetPosition(), glm::normalize(t.GetForward()));
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, depth};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const PixelRect r = GetPixelRect();
    return {static_cast<float>(r.x) + v.x * static_cast<float>(r.width), static_cast<float>(r.y) + v.y * static_cast<float>(r.height), v.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Ray ray = ScreenPointToRay(Vec2(screen));
    const Transform& t = GetTransform();
    const Vec3 forward = glm::normalize(t.GetForward());
    const float startDepth = glm::dot(ray.origin - t.GetPosition(), forward);
    const float along = glm::dot(ray.direction, forward);
    if (std::abs(along) < 1e-6f) return ray.origin;
    // The ray starts on the near plane, not at the camera, so that depth is taken off first. With
    // near 0.3 and z 10, the centre ray travels 9.7; slanted rays have a smaller along and travel
    // further.
    return ray.GetPoint((screen.z - startDepth) / along);
}

void Camera::OnEnable() { Engine::Current().GetSystem<RenderSystem>().Register(*this); }

// Unlike OnEnable, this tolerates a missing render system.
void Camera::OnDisable() {
    if (auto* system = Engine::Current().FindSystem<RenderSystem>()) system->Unregister(*this);
}

} // namespace wf
