#pragma once
// Draws the mesh of the MeshFilter on its own object with the object's
// transform, lit by the sun. Without a filter or a mesh it draws nothing.
#include "engine/core/Object.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace wf {

class MeshRenderer final : public Renderer {
public:
    bool GetWorldBounds(Bounds& out) const override;
    void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

private:
    const MeshFilter* FindFilter() const;
    mutable Ref<MeshFilter> _filter;
};

} // namespace wf
