#pragma once
// Base of everything that draws: holds the materials (one per submesh; extra
// materials draw the last submesh again, over it) and hands the render system
// its draw items for each camera that can see it.
// Materials: GetSharedMaterial(s) are what the renderer was given and may be
// shared with others; GetMaterial(i) turns slot i into this renderer's own
// copy on first use, so changing it leaves other renderers alone.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/AssetRef.h"
#include "engine/render/Material.h"
#include "engine/render/RenderBackend.h"

namespace wf {

// What a renderer may need of the camera it is drawn for.
struct CameraView {
    const Camera* camera = nullptr;
    Vec3 position{0, 0, 0};
    Vec3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    Mat4 view{1};
    Mat4 viewProjection{1};
    std::array<Vec4, 6> planes{}; // inward-facing frustum planes (n, d): dot(n, p) + d >= 0 inside
    bool Intersects(const Bounds& worldBox) const;
};

class Renderer : public Component {
public:
    // Designer-set: shared materials by resource path, given to the renderer
    // when it is created (code sets materials with SetSharedMaterials).
    std::vector<AssetRef<Material>> materials;
    void Awake() override;

    // Materials
    const std::vector<std::shared_ptr<Material>>& GetSharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::shared_ptr<Material> GetSharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }
    // Replaces the first material only, as level code expects of "the" material.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { SetSharedMaterials(std::move(materials)); }
    // This renderer's own instance of material `index` (made on first use from
    // the shared one, or from the default when the slot is empty). An index
    // past the end grows the list.
    Material& GetMaterial(int index = 0);
    int GetMaterialCount() const { return static_cast<int>(_materials.size()); }

    // Called by RenderSystem
    void OnEnable() override;
    void OnDisable() override;
    // Runs Prepare once per frame, before the first camera that draws this.
    void PrepareForFrame(uint64_t frameIndex, SkinningPath skinning = SkinningPath::Cpu, int maxSkinMatrices = 0);
    // World-space box around what CollectDraws will draw; false when there is nothing.
    virtual bool GetWorldBounds(Bounds& out) const = 0;
    virtual void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) = 0;

    // The grey-white material of a renderer that was given none.
    static const Material& DefaultMaterial();

protected:
    // Per-frame work that does not depend on the camera (skinning, simulation).
    virtual void Prepare() {}
    // What the backend of the frame being prepared wants of skinned meshes.
    SkinningPath GetFrameSkinningPath() const { return _frameSkinning; }
    int GetFrameMaxSkinMatrices() const { return _frameMaxSkinMatrices; }
    // One draw item per submesh, plus one per extra material over the last submesh.
    void EmitMesh(const std::shared_ptr<const Mesh>& mesh, const Mat4& model, bool lit, const CameraView& view,
                  std::vector<DrawItem>& out) const;
    const Material& ResolveMaterial(int slot) const;
    // The world box holding a local box moved by an affine matrix.
    static Bounds TransformBounds(const Bounds& local, const Mat4& m);

private:
    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<bool> _ownInstance;
    uint64_t _preparedFrame = ~0ull;
    SkinningPath _frameSkinning = SkinningPath::Cpu;
    int _frameMaxSkinMatrices = 0;
};

} // namespace wf
