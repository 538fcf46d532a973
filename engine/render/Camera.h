#pragma once
// A view of the scene drawn into a rectangle of the screen. Cameras draw in
// order of depth (higher later, over the ones before), each clearing its own
// rectangle as its clear flags say and drawing only the objects whose layer
// bit is in its culling mask.
//
// Screen coordinates, everywhere in the engine (input, rays, viewports): pixels
// of the drawable, origin at the BOTTOM-left corner, x to the right, y up.
// SDL reports y from the top; the input module flips it once, on the way in.
// World space is left-handed (Y up, Z forward, X right): the camera looks
// along its transform's +Z, its +X is screen right and its +Y screen up.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderBackend.h"

namespace wf {

// Normalised viewport rectangle: (0, 0) bottom-left, (1, 1) top-right of the screen.
struct CameraRect {
    float x = 0, y = 0, width = 1, height = 1;
};

class Camera final : public Component {
public:
    float fieldOfView = 60;       // degrees, vertical
    float nearClipPlane = 0.3f;   // metres
    float farClipPlane = 1000;    // metres
    bool orthographic = false;
    float orthographicSize = 5;   // metres, half the view's height when orthographic
    // Clipped to the screen when drawn: y 0.08 with height 1 covers 0.08..1.
    CameraRect rect;
    uint32_t cullingMask = 0xffffffffu; // bit n set: draws layer n
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0; // draw order; higher draws later

    // The first enabled camera on an active object tagged "MainCamera"; nullptr if none.
    static Camera* GetMain();
    // Enabled cameras in drawing order.
    static std::vector<Camera*> GetAllCameras();

    // The viewport in pixels of the current screen (rect clipped to it).
    PixelRect GetPixelRect() const;
    // Width over height of the pixel rect.
    float GetAspect() const;
    Mat4 GetViewMatrix() const;
    Mat4 GetProjectionMatrix() const;

    // Ray from the near plane through a screen point (pixels, bottom-up).
    Ray ScreenPointToRay(Vec2 screenPoint) const;
    Ray ScreenPointToRay(const Vec3& screenPoint) const { return ScreenPointToRay(Vec2(screenPoint)); }
    // Screen pixels (bottom-up) of a world point; z is its distance in metres
    // in front of the camera along its forward (negative: behind).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The world point at screen (x, y) and z metres in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // Like WorldToScreenPoint, in 0..1 of the viewport rectangle.
    Vec3 WorldToViewportPoint(const Vec3& world) const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace wf
