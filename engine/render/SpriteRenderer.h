#pragma once
// A flat picture in the world: a quad of `size` metres in the object's XY
// plane, centred on it, facing -Z (towards a camera that looks along +Z),
// showing `sprite` tinted by `color`. Unlit, transparent.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace wf {

class SpriteRenderer final : public Renderer {
public:
    SpriteRenderer();

    std::shared_ptr<Texture> sprite; // none: a plain coloured quad
    Color color = Color::White();
    Vec2 size{1, 1}; // metres
    bool flipX = false;
    bool flipY = false;

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }

    bool GetWorldBounds(Bounds& out) const override;
    void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

private:
    Mat4 GetQuadMatrix() const;
};

} // namespace wf
