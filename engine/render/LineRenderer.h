#pragma once
// A flat ribbon through a list of points, turned to face each camera that
// draws it: webs, ropes, marks. Unlit, transparent by default, with its
// material's texture running along the line and the material's texture
// offset scrolling it.
// Widths are in metres, from startWidth at the first point to endWidth at
// the last, by distance along the line. Colours blend the same way.
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace wf {

enum class LineTextureMode {
    Stretch, // the texture's u runs 0..1 over the whole line
    Tile     // u grows by 1 per metre of line (scale it with the material's texture scale)
};

class LineRenderer final : public Renderer {
public:
    LineRenderer();

    bool useWorldSpace = true; // false: points are in this object's local space
    float startWidth = 0.1f;   // metres
    float endWidth = 0.1f;     // metres
    Color startColor = Color::White();
    Color endColor = Color::White();
    LineTextureMode textureMode = LineTextureMode::Stretch;
    bool loop = false; // joins the last point back to the first

    int GetPositionCount() const { return static_cast<int>(_points.size()); }
    void SetPositionCount(int count);
    // Out-of-range indices are logged and ignored.
    void SetPosition(int index, const Vec3& p);
    Vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vec3>& points);
    const std::vector<Vec3>& GetPositions() const { return _points; }
    void SetWidth(float start, float end) { startWidth = start; endWidth = end; }

    bool GetWorldBounds(Bounds& out) const override;
    void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

    // The ribbon of the last camera it was built for (tests).
    const Mesh* GetRibbon() const { return _ribbon.get(); }

protected:
    void Prepare() override;

private:
    std::vector<Vec3> _points;
    std::vector<Vec3> _world;
    std::vector<float> _distance; // metres from the first point, per drawn point
    std::shared_ptr<Mesh> _ribbon;
};

} // namespace wf
