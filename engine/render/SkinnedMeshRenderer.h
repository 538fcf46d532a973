#pragma once
// Draws a mesh bent by bones, with blend shapes: blend shapes are added to
// the bind-pose positions, then each vertex follows up to four bones by its
// weights, skin matrix = bone's local-to-world x the mesh's bind pose.
// Once per frame, before the first camera that draws it, it does what the
// backend needs (SkinningPath): on the CPU it writes a world-space copy of
// the mesh (a vertex on one bone is moved by that bone alone, without
// blending); for GPU skinning it hands the bind-pose mesh (re-morphed only
// when the blend-shape weights change) and the skin matrices to the backend;
// with nothing to draw it only updates the culling bounds. The bounds, on
// every path, come from a bind-space box per bone, carried by the bone:
// conservative, since a blended vertex lies between its bones' images of it.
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

    // World-space positions of the last CPU skinning (empty before the first).
    const std::vector<Vec3>& GetSkinnedPositions() const;
    // Skins on the CPU now (tests and tools); the render system does what its
    // backend needs once per frame.
    void Skin();

    bool GetWorldBounds(Bounds& out) const override;
    void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;
    // What depends on the mesh alone, made before the level it is in wakes.
    void PrepareAhead() override;

protected:
    void Prepare() override;

private:
    void SyncWeights() const;
    // Rebuilds what depends only on the mesh and the bone count.
    void SyncMeshData(const Mesh& mesh);
    // _skinMatrices for the bones (plus this renderer's own matrix last);
    // returns false when a bone or bind pose is missing.
    bool UpdateSkinMatrices(const Mesh& mesh);
    // The blend-shape sum in bind space; returns the positions to skin (the
    // mesh's own when no weight is set).
    const std::vector<Vec3>& Morph(const Mesh& mesh);
    void SkinBoundsOnly(const Mesh& mesh);
    // The world box of the bones' boxes, blend-shape reach included; needs
    // the skin matrices of this frame.
    Bounds BoundsFromBones() const;
    void PrepareGpu(const Mesh& mesh);
    void WarnBroken(const Mesh& mesh);

    mutable std::vector<float> _weights;
    mutable const Mesh* _weightsFor = nullptr;

    // Per mesh (and bone count): which bone a rigid vertex follows (-1 when
    // blended), and each bone's bind-space box with how far each blend shape
    // may move its vertices at full weight (bone-major).
    const Mesh* _dataFor = nullptr;
    uint64_t _dataVersion = 0;
    size_t _dataBones = 0;
    std::vector<int> _rigidBone;
    std::vector<Bounds> _boneBoxes;
    std::vector<float> _boneMorphReach;
    std::vector<bool> _boneUsed;

    std::shared_ptr<Mesh> _skinned; // CPU path: world-space copy
    const Mesh* _skinnedFrom = nullptr;
    uint64_t _skinnedFromVersion = 0;
    std::shared_ptr<Mesh> _morphedBind; // GPU path with blend shapes on: bind-space copy
    std::vector<float> _morphedWeights;
    const Mesh* _morphedFrom = nullptr;
    uint64_t _morphedFromVersion = 0;
    std::shared_ptr<const Mesh> _gpuMesh; // what the GPU skins this frame
    bool _gpuThisFrame = false;

    std::vector<Mat4> _skinMatrices;
    std::vector<Vec3> _morphed;
    Bounds _bounds;
    bool _hasBounds = false;
    bool _warned = false;
};

} // namespace wf
