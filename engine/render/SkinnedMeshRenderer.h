#pragma once
// Draws a mesh bent by bones, with blend shapes. Skinned on the CPU once per
// frame, before the first camera that draws it: blend shapes are added to the
// bind-pose positions, then each vertex follows up to four bones by its
// weights, skin matrix = bone's local-to-world x the mesh's bind pose. The
// result is in world space.
// Invariant: _weights has one entry per blend shape of sharedMesh (kept in
// step whenever the mesh changes).
// Bad data (bone indices past the bone list, missing bind poses, a destroyed
// bone) is logged once per renderer; such vertices stay where the bind pose
// put them relative to this renderer's transform.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace wf {

class SkinnedMeshRenderer final : public Renderer {
public:
    std::shared_ptr<const Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones; // in the order of the mesh's bone indices and bind poses

    void SetMesh(std::shared_ptr<const Mesh> mesh) { sharedMesh = std::move(mesh); }

    int GetBlendShapeCount() const { return sharedMesh ? sharedMesh->GetBlendShapeCount() : 0; }
    // -1 when the mesh has no shape of that name.
    int GetBlendShapeIndex(std::string_view name) const { return sharedMesh ? sharedMesh->GetBlendShapeIndex(name) : -1; }
    // Weight 0 (off) .. 100 (full); values outside are kept (over- and
    // under-shooting is allowed, as tweens may do). A bad index or name is logged.
    void SetBlendShapeWeight(int index, float weight);
    bool SetBlendShapeWeight(std::string_view name, float weight);
    float GetBlendShapeWeight(int index) const;
    float GetBlendShapeWeight(std::string_view name) const;

    // World-space positions of the last skinning (empty before the first frame).
    const std::vector<Vec3>& GetSkinnedPositions() const;
    // Skins now (tests and tools); the render system does it once per frame.
    void Skin();

    bool GetWorldBounds(Bounds& out) const override;
    void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

protected:
    void Prepare() override { Skin(); }

private:
    void SyncWeights() const;

    mutable std::vector<float> _weights;
    mutable const Mesh* _weightsFor = nullptr;
    std::shared_ptr<Mesh> _skinned;
    const Mesh* _skinnedFrom = nullptr;
    uint64_t _skinnedFromVersion = 0;
    std::vector<Mat4> _skinMatrices;
    std::vector<Vec3> _morphed;
    bool _warned = false;
};

} // namespace wf
