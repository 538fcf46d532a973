/*
 * Manages a renderer's material slots, keeps it registered with the RenderSystem while it is
 * enabled, and turns meshes into draw items. In a frame, PrepareForFrame stores what the backend
 * wants of skinned meshes and then runs the subclass's Prepare; the subclass's draw collection can
 * then call EmitMesh, which resolves one material per slot. _materials and _ownInstance run in
 * parallel and must keep the same length.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace wf {

// For each plane, r is how far the box reaches along the normal, so the box is out only if its
// innermost corner is behind the plane. With n = (1, 0, 0), d = 2 and a centre at x = -4, an
// extent of 1 gives -1 (out) and 3 gives 1 (kept). A box beyond a frustum corner may still pass,
// which costs a draw but loses nothing.
bool CameraView::Intersects(const Bounds& box) const {
    const Vec3 c = box.GetCenter(), e = box.GetExtents();
    for (const Vec4& p : planes) {
        const Vec3 n(p);
        const float r = e.x * std::abs(n.x) + e.y * std::abs(n.y) + e.z * std::abs(n.z);
        if (glm::dot(n, c) + p.w + r < 0) return false;
    }
    return true;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    // The new materials belong to the giver, so the next GetMaterial must clone again.
    _ownInstance.assign(_materials.size(), false);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (_materials.empty()) {
        _materials.push_back(std::move(material));
        _ownInstance.push_back(false);
        return;
    }
    _materials[0] = std::move(material);
    _ownInstance[0] = false;
}

Material& Renderer::GetMaterial(int index) {
    if (index < 0) index = 0;
    const size_t i = static_cast<size_t>(index);
    if (i >= _materials.size()) {
        // Slots skipped over stay null and draw with the default material: index 2 on an empty
        // list makes three slots and fills only the last.
        _materials.resize(i + 1);
        _ownInstance.resize(i + 1, false);
    }
    if (!_ownInstance[i]) {
        _materials[i] = _materials[i] ? _materials[i]->Clone() : std::make_shared<Material>(DefaultMaterial());
        _ownInstance[i] = true;
    }
    return *_materials[i];
}

void Renderer::Awake() {
    // Keeps materials that code set before the object woke.
    if (materials.empty()) return;
    std::vector<std::shared_ptr<Material>> shared;
    for (const auto& m : materials) shared.push_back(m.Shared());
    SetSharedMaterials(std::move(shared));
}

void Renderer::OnEnable() { Engine::Current().GetSystem<RenderSystem>().Register(*this); }

void Renderer::OnDisable() {
    if (auto* system = Engine::Current().FindSystem<RenderSystem>()) system->Unregister(*this);
}

void Renderer::PrepareForFrame(uint64_t frameIndex, SkinningPath skinning, int maxSkinMatrices) {
    // Later cameras in the same frame reuse the first one's preparation. _preparedFrame starts at
    // ~0ull so that frame 0 is not taken as done.
    if (_preparedFrame == frameIndex) return;
    _preparedFrame = frameIndex;
    _frameSkinning = skinning;
    _frameMaxSkinMatrices = maxSkinMatrices;
    Prepare();
}

const Material& Renderer::DefaultMaterial() {
    static const Material material(Color(0.85f, 0.85f, 0.85f, 1), "Default");
    return material;
}

const Material& Renderer::ResolveMaterial(int slot) const {
    if (slot >= 0 && static_cast<size_t>(slot) < _materials.size() && _materials[static_cast<size_t>(slot)])
        return *_materials[static_cast<size_t>(slot)];
    return DefaultMaterial();
}

void Renderer::EmitMesh(const std::shared_ptr<const Mesh>& mesh, const Mat4& model, bool lit, const CameraView& view,
                        std::vector<DrawItem>& out) const {
    const int subMeshes = mesh->GetSubMeshCount();
    if (subMeshes == 0) return;
    // Three submeshes with one material give slots 1 and 2 the default material; one submesh with
    // three materials is drawn three times.
    const int slots = std::max(subMeshes, static_cast<int>(_materials.size()));
    const Vec3 centre = Vec3(model * Vec4(mesh->GetBounds().GetCenter(), 1));
    // Distance along the view direction, shared by all slots, so that extra materials tie with
    // their submesh and submission order can keep them on top.
    const float depth = glm::dot(centre - view.position, view.forward);
    for (int slot = 0; slot < slots; ++slot) {
        DrawItem item;
        item.mesh = mesh;
        item.subMesh = std::min(slot, subMeshes - 1);
        item.material = ResolveMaterial(slot);
        item.model = model;
        item.renderer = this;
        item.layer = GetGameObject().GetLayer();
        item.lit = lit && item.material.lit;
        item.viewDepth = depth;
        out.push_back(std::move(item));
    }
}

Bounds Renderer::TransformBounds(const Bounds& b, const Mat4& m) {
    // The box's centre moves with the matrix; its half-size grows by each
    // axis's reach along the world axes: the same box as its eight corners
    // give, for a third of the work (every bone of every puppet, every frame).
    const Vec3 centre = (b.min + b.max) * 0.5f;
    const Vec3 half = (b.max - b.min) * 0.5f;
    const Vec3 x(m[0]), y(m[1]), z(m[2]);
    const Vec3 c = x * centre.x + y * centre.y + z * centre.z + Vec3(m[3]);
    // A half-size of (1, 1, 0) turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x and
    // y.
    const Vec3 e = glm::abs(x) * half.x + glm::abs(y) * half.y + glm::abs(z) * half.z;
    return {c - e, c + e};
}

} // namespace wf
