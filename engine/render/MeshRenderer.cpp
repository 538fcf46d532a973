/*
 * Draws the mesh that the MeshFilter on the same object holds, placed by that object's world
 * matrix.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"

namespace wf {

const MeshFilter* MeshRenderer::FindFilter() const {
    // The found filter is cached; while there is none, each call searches again, so one added
    // later is picked up.
    if (MeshFilter* f = _filter.Get()) return f;
    _filter.Reset(GetGameObject().GetComponent<MeshFilter>());
    return _filter.Get();
}

bool MeshRenderer::GetWorldBounds(Bounds& out) const {
    const MeshFilter* filter = FindFilter();
    // No bounds without vertices.
    if (!filter || !filter->mesh || filter->mesh->GetVertexCount() == 0) return false;
    out = TransformBounds(filter->mesh->GetBounds(), GetTransform().GetLocalToWorldMatrix());
    return true;
}

void MeshRenderer::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
    const MeshFilter* filter = FindFilter();
    if (!filter || !filter->mesh) return;
    EmitMesh(filter->mesh, GetTransform().GetLocalToWorldMatrix(), true, view, out);
}

} // namespace wf
