/*
 * Poses a mesh by its bones and blend shapes once a frame and hands the result to each camera.
 * Prepare picks the path: Skin writes world-space vertices into a private copy, PrepareGpu keeps
 * them in bind space and passes matrices along, and SkinBoundsOnly works out just the world box.
 * The bone paths need SyncWeights and SyncMeshData first, then UpdateSkinMatrices, and only then
 * BoundsFromBones, as each reads what the earlier ones left in the members. CollectDraws reads
 * only what Prepare stored.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace wf {

// Sizes the weights to the current mesh, with all of them zero after a change of mesh or shape
// count. Weights set before sharedMesh is replaced are therefore lost. It is const so that the
// getters can call it too.
void SkinnedMeshRenderer::SyncWeights() const {
    const Mesh* mesh = sharedMesh.get();
    if (_weightsFor == mesh && _weights.size() == static_cast<size_t>(GetBlendShapeCount())) return;
    _weightsFor = mesh;
    _weights.assign(static_cast<size_t>(GetBlendShapeCount()), 0.0f);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    SyncWeights();
    if (index < 0 || static_cast<size_t>(index) >= _weights.size()) {
        Log::Warning("\"", GetGameObject().GetName(), "\": no blend shape ", index, " (the mesh has ", _weights.size(), ")");
        return;
    }
    // Weights are percentages, 100 being the full shape, and are not clamped: Morph scales them by
    // 0.01.
    _weights[static_cast<size_t>(index)] = weight;
}

bool SkinnedMeshRenderer::SetBlendShapeWeight(std::string_view name, float weight) {
    const int index = GetBlendShapeIndex(name);
    if (index < 0) {
        Log::Warning("\"", GetGameObject().GetName(), "\": no blend shape named \"", name, "\"");
        return false;
    }
    SetBlendShapeWeight(index, weight);
    return true;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    SyncWeights();
    if (index < 0 || static_cast<size_t>(index) >= _weights.size()) return 0;
    return _weights[static_cast<size_t>(index)];
}

float SkinnedMeshRenderer::GetBlendShapeWeight(std::string_view name) const {
    // An unknown name gives a negative index, which the other overload answers with 0.
    return GetBlendShapeWeight(GetBlendShapeIndex(name));
}

// World-space positions from the last time Skin ran. The GPU and bounds-only paths do not refresh
// them, and the list is empty if Skin has never made its copy.
const std::vector<Vec3>& SkinnedMeshRenderer::GetSkinnedPositions() const {
    static const std::vector<Vec3> none;
    return _skinned ? _skinned->GetPositions() : none;
}

namespace {

// m x (v, 1) for an affine matrix: the bottom row is never read.
inline Vec3 Affine(const Mat4& m, const Vec3& v) {
    return Vec3(m[0]) * v.x + Vec3(m[1]) * v.y + Vec3(m[2]) * v.z + Vec3(m[3]);
}

Bounds Grown(const Bounds& b, float by) { return {b.min - Vec3(by), b.max + Vec3(by)}; }

void Include(Bounds& into, const Bounds& b) {
    into.min = glm::min(into.min, b.min);
    into.max = glm::max(into.max, b.max);
}

// Inside out on purpose: the first box or point included replaces both corners.
constexpr Bounds Empty{Vec3(1e30f), Vec3(-1e30f)};

} // namespace

// Builds the per-mesh tables before they are needed, so the first prepared frame finds them ready.
// Without a mesh it does nothing.
void SkinnedMeshRenderer::PrepareAhead() {
    if (const Mesh* mesh = sharedMesh.get()) SyncMeshData(*mesh);
}

// Builds the tables that depend on the mesh and the number of bones, not on the pose: a bind-space
// box per bone, each shape's reach per bone, and the single bone of rigid vertices. They are
// rebuilt when the mesh, its version or the bone count changes; swapping one bone for another
// needs no rebuild.
void SkinnedMeshRenderer::SyncMeshData(const Mesh& mesh) {
    const size_t boneCount = bones.size();
    if (_dataFor == &mesh && _dataVersion == mesh.GetVersion() && _dataBones == boneCount) return;
    _dataFor = &mesh;
    _dataVersion = mesh.GetVersion();
    _dataBones = boneCount;
    const std::vector<Vec3>& positions = mesh.GetPositions();
    const std::vector<BoneWeight>& weights = mesh.GetBoneWeights();
    const size_t n = positions.size();
    // One slot per bone, and the last for vertices naming no bone we have;
    // per slot and blend shape, how far that shape moves the slot's vertices
    // at full weight.
    const size_t shapes = static_cast<size_t>(mesh.GetBlendShapeCount());
    _boneBoxes.assign(boneCount + 1, Empty);
    // Laid out slot by slot: 3 bones and 2 shapes give 8 entries, with slot 2, shape 1 at 2 * 2 +
    // 1 = 5.
    _boneMorphReach.assign((boneCount + 1) * shapes, 0.0f);
    _boneUsed.assign(boneCount + 1, false);
    _rigidBone.assign(weights.empty() ? 0 : n, -1);
    // A shape moves few vertices (a face's), so each shape's reach is
    // gathered over the vertices it moves, not every shape over every vertex.
    std::vector<int> slotsOf; // per vertex, up to four slots, -1 for none
    const auto addBox = [&](size_t slot, size_t i) {
        _boneBoxes[slot].min = glm::min(_boneBoxes[slot].min, positions[i]);
        _boneBoxes[slot].max = glm::max(_boneBoxes[slot].max, positions[i]);
        _boneUsed[slot] = true;
    };
    if (weights.empty()) {
        for (size_t i = 0; i < n; ++i) addBox(boneCount, i);
    } else {
        slotsOf.assign(n * 4, -1);
        for (size_t i = 0; i < n; ++i) {
            int influences = 0, only = -1;
            for (size_t k = 0; k < 4; ++k) {
                if (weights[i].weights[k] == 0) continue;
                // With 3 bones, index 1 stays 1 and index 7 goes to slot 3, the extra one.
                const size_t slot = std::min<size_t>(weights[i].bones[k], boneCount);
                // The vertex joins the box of every bone that pulls on it. With weights that are
                // positive and sum to 1, the blended position lies between the places those bones
                // would put it, so the moved boxes together contain it.
                addBox(slot, i);
                slotsOf[i * 4 + k] = static_cast<int>(slot);
                ++influences;
                only = static_cast<int>(slot);
            }
            // A lone influence counts as full whatever its weight; Skin then applies that one
            // matrix without blending. Vertices with several influences keep -1.
            if (influences == 1) _rigidBone[i] = only;
        }
    }
    for (size_t sh = 0; sh < shapes; ++sh) {
        const std::vector<Vec3>& deltas = mesh.GetBlendShape(static_cast<int>(sh)).deltas;
        const size_t moved = std::min(n, deltas.size());
        for (size_t i = 0; i < moved; ++i) {
            const Vec3& d = deltas[i];
            if (d.x == 0 && d.y == 0 && d.z == 0) continue;
            const float length = glm::length(d);
            const auto reach = [&](size_t slot) {
                float& r = _boneMorphReach[slot * shapes + sh];
                r = std::max(r, length);
            };
            // No slots were recorded because the mesh has no weights, so all its vertices are in
            // the last slot.
            if (slotsOf.empty()) {
                reach(boneCount);
                continue;
            }
            for (size_t k = 0; k < 4; ++k)
                if (const int slot = slotsOf[i * 4 + k]; slot >= 0) reach(static_cast<size_t>(slot));
        }
    }
}

// Fills one matrix per bone plus the extra slot, each taking bind space straight to world space.
// Returns false if some vertices may have no proper bone, so the caller can warn. It reads
// _boneUsed, so SyncMeshData must have run.
bool SkinnedMeshRenderer::UpdateSkinMatrices(const Mesh& mesh) {
    // A bone without a transform or a bind pose keeps its vertices at the
    // bind pose, carried by this renderer: wrong but visible and stable.
    const Mat4& self = GetTransform().GetLocalToWorldMatrix();
    const std::vector<Mat4>& bindPoses = mesh.GetBindPoses();
    const size_t boneCount = bones.size();
    _skinMatrices.resize(boneCount + 1);
    bool whole = true;
    for (size_t b = 0; b < boneCount; ++b) {
        Transform* bone = bones[b].Get();
        // The bind pose takes a vertex into the bone's space and the bone's matrix takes it on to
        // the world. The renderer's own transform plays no part here.
        if (bone && b < bindPoses.size()) _skinMatrices[b] = bone->GetLocalToWorldMatrix() * bindPoses[b];
        else {
            _skinMatrices[b] = self;
            whole = false;
        }
    }
    _skinMatrices[boneCount] = self;
    // Vertices naming a bone past the list are as broken as a missing bone.
    if (_boneUsed[boneCount] && !mesh.GetBoneWeights().empty()) whole = false;
    return whole;
}

// Returns the positions in bind space with the blend shapes applied: the mesh's own list when all
// weights are zero, otherwise _morphed, which the next call overwrites.
const std::vector<Vec3>& SkinnedMeshRenderer::Morph(const Mesh& mesh) {
    const std::vector<Vec3>& base = mesh.GetPositions();
    bool any = false;
    for (float w : _weights) any = any || w != 0;
    if (!any) return base;
    // The first shape writes base + its deltas, so the base is not copied first.
    const size_t n = base.size();
    _morphed.resize(n);
    const Vec3* from = base.data();
    for (size_t s = 0; s < _weights.size(); ++s) {
        const float w = _weights[s] * 0.01f;
        if (w == 0) continue;
        const std::vector<Vec3>& d = mesh.GetBlendShape(static_cast<int>(s)).deltas;
        // A weight of 50 gives w = 0.5, so a delta of (0, 2, 0) moves the vertex up by 1.
        for (size_t i = 0; i < n; ++i) _morphed[i] = from[i] + d[i] * w;
        // Later shapes add to the result so far instead of starting again from the base.
        from = _morphed.data();
    }
    return _morphed;
}

void SkinnedMeshRenderer::WarnBroken(const Mesh& mesh) {
    // Once per renderer, as a broken rig would otherwise log every frame.
    if (_warned) return;
    _warned = true;
    Log::Warning("\"", GetGameObject().GetName(), "\": skinned mesh \"", mesh.GetName(), "\" has ", bones.size(),
                 " bones for ", mesh.GetBindPoses().size(),
                 " bind poses, or a bone is missing; those vertices stay in the bind pose");
}

void SkinnedMeshRenderer::Skin() {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh || mesh->GetVertexCount() == 0) return;
    SyncWeights();
    SyncMeshData(*mesh);
    _gpuThisFrame = false;
    const size_t n = mesh->GetVertexCount();
    // The copy is rebuilt only when the source mesh or its version changes; on other frames just
    // its positions are rewritten.
    if (!_skinned || _skinnedFrom != mesh || _skinnedFromVersion != mesh->GetVersion()) {
        // The drawn copy shares everything but the positions with the source.
        _skinned = std::make_shared<Mesh>(mesh->GetName() + " (skinned)");
        _skinned->SetPositions(mesh->GetPositions());
        _skinned->SetUvs(mesh->GetUvs());
        _skinned->SetColors(mesh->GetColors());
        _skinned->MutableIndices() = mesh->GetIndices();
        _skinned->SetSubMeshRanges(mesh->GetSubMeshes());
        _skinnedFrom = mesh;
        _skinnedFromVersion = mesh->GetVersion();
    }
    std::vector<Vec3>& out = _skinned->MutablePositions();
    const std::vector<BoneWeight>& weights = mesh->GetBoneWeights();
    if (weights.empty()) {
        const std::vector<Vec3>& src = Morph(*mesh);
        const Mat4& self = GetTransform().GetLocalToWorldMatrix();
        for (size_t i = 0; i < n; ++i) out[i] = Affine(self, src[i]);
        // No box is passed here: this branch has not updated the skin matrices that
        // BoundsFromBones needs.
        _skinned->MarkChanged();
    } else {
        if (!UpdateSkinMatrices(*mesh)) WarnBroken(*mesh);
        // Blend shapes first, in bind space, a shape at a time; then each
        // vertex moved by its bone, or blended when it has more than one.
        // The bounds come from the bones: a running box over every vertex
        // would cost more than the skinning.
        const std::vector<Vec3>& src = Morph(*mesh);
        const size_t boneCount = bones.size();
        for (size_t i = 0; i < n; ++i) {
            const Vec3& v = src[i];
            if (const int rigid = _rigidBone[i]; rigid >= 0) {
                out[i] = Affine(_skinMatrices[static_cast<size_t>(rigid)], v);
                continue;
            }
            const BoneWeight& bw = weights[i];
            Vec3 c0(0.0f), c1(0.0f), c2(0.0f), c3(0.0f);
            for (size_t k = 0; k < 4; ++k) {
                const float w = bw.weights[k];
                if (w == 0) continue;
                // Must send unknown bones to the same extra slot as SyncMeshData does, or the
                // bounds would not match the vertices.
                const Mat4& m = _skinMatrices[std::min<size_t>(bw.bones[k], boneCount)];
                c0 += Vec3(m[0]) * w;
                c1 += Vec3(m[1]) * w;
                c2 += Vec3(m[2]) * w;
                c3 += Vec3(m[3]) * w;
            }
            // The matrices are blended first and applied once. Weights of 0.75 and 0.25 on two
            // unrotated bones shifted by 4 and 0 along x give c3.x = 3, so the vertex moves by 3.
            out[i] = c0 * v.x + c1 * v.y + c2 * v.z + c3;
        }
        const Bounds bounds = BoundsFromBones();
        _skinned->MarkChanged(&bounds);
    }
    _bounds = _skinned->GetBounds();
    _hasBounds = true;
}

// Gives culling a box for the current pose without touching a vertex. A mesh without weights works
// too: its vertices are all in the extra slot, which carries this renderer's transform.
void SkinnedMeshRenderer::SkinBoundsOnly(const Mesh& mesh) {
    SyncWeights();
    SyncMeshData(mesh);
    if (!UpdateSkinMatrices(mesh)) WarnBroken(mesh);
    _bounds = BoundsFromBones();
    _hasBounds = true;
}

Bounds SkinnedMeshRenderer::BoundsFromBones() const {
    const size_t shapes = _weights.size();
    Bounds world = Empty;
    for (size_t b = 0; b < _boneBoxes.size(); ++b) {
        if (!_boneUsed[b]) continue;
        float reach = 0;
        // Assumes the shapes all push the same way, so the box can be too large but not too small
        // for them. Weights of 50 and -100 with reaches 0.2 and 0.1 add up to 0.1 + 0.1 = 0.2. The
        // box grows in bind space, before the bone moves it.
        for (size_t sh = 0; sh < shapes; ++sh) reach += std::abs(_weights[sh]) * 0.01f * _boneMorphReach[b * shapes + sh];
        Include(world, TransformBounds(Grown(_boneBoxes[b], reach), _skinMatrices[b]));
    }
    return world;
}

void SkinnedMeshRenderer::PrepareGpu(const Mesh& mesh) {
    SkinBoundsOnly(mesh);
    _gpuThisFrame = true;
    bool any = false;
    for (float w : _weights) any = any || w != 0;
    if (!any) {
        // With no shape active the source mesh is drawn as it is, so no private copy is needed.
        _gpuMesh = sharedMesh;
        return;
    }
    // Faces change expression a few times a level: the bind-space copy is
    // re-morphed (and uploaded again) only when a weight has changed.
    const bool fresh = !_morphedBind || _morphedFrom != &mesh || _morphedFromVersion != mesh.GetVersion();
    if (fresh) {
        _morphedBind = std::make_shared<Mesh>(mesh.GetName() + " (morphed)");
        _morphedBind->SetPositions(mesh.GetPositions());
        _morphedBind->SetUvs(mesh.GetUvs());
        _morphedBind->SetColors(mesh.GetColors());
        // Unlike the copy made in Skin, this one keeps its bone weights, because its vertices have
        // yet to be moved by the matrices.
        _morphedBind->SetBoneWeights(mesh.GetBoneWeights());
        _morphedBind->MutableIndices() = mesh.GetIndices();
        _morphedBind->SetSubMeshRanges(mesh.GetSubMeshes());
        _morphedFrom = &mesh;
        _morphedFromVersion = mesh.GetVersion();
        _morphedWeights.clear();
    }
    if (fresh || _morphedWeights != _weights) {
        _morphedWeights = _weights;
        _morphedBind->MutablePositions() = Morph(mesh);
        _morphedBind->MarkChanged();
    }
    _gpuMesh = _morphedBind;
}

// Clears last frame's result first, so that a renderer whose mesh is gone or empty reports no
// bounds and draws nothing.
void SkinnedMeshRenderer::Prepare() {
    const Mesh* mesh = sharedMesh.get();
    _hasBounds = false;
    _gpuThisFrame = false;
    if (!mesh || mesh->GetVertexCount() == 0) return;
    switch (GetFrameSkinningPath()) {
    case SkinningPath::Cpu: Skin(); break;
    case SkinningPath::Gpu:
        // The extra slot needs a matrix as well: 60 bones take 61, so a limit of 60 falls back to
        // Skin, as does a mesh without weights.
        if (!mesh->GetBoneWeights().empty() && bones.size() + 1 <= static_cast<size_t>(GetFrameMaxSkinMatrices()))
            PrepareGpu(*mesh);
        else Skin();
        break;
    case SkinningPath::BoundsOnly: SkinBoundsOnly(*mesh); break;
    }
}

bool SkinnedMeshRenderer::GetWorldBounds(Bounds& out) const {
    if (!_hasBounds) return false;
    out = _bounds;
    return true;
}

void SkinnedMeshRenderer::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
    if (!_hasBounds) return;
    const bool onCpu = !_gpuThisFrame && GetFrameSkinningPath() != SkinningPath::BoundsOnly;
    if (onCpu) {
        // The vertices are already in world space, hence the identity matrix; EmitMesh's own depth
        // is right here.
        if (_skinned) EmitMesh(_skinned, Mat4(1), true, view, out);
        return;
    }
    // Bind-space geometry: the depth for sorting comes from the world bounds.
    const size_t first = out.size();
    EmitMesh(_gpuThisFrame ? _gpuMesh : sharedMesh, Mat4(1), true, view, out);
    const float depth = glm::dot(_bounds.GetCenter() - view.position, view.forward);
    // Only the items just added are changed; those before them in the list belong to other
    // renderers or earlier calls.
    for (size_t i = first; i < out.size(); ++i) {
        out[i].viewDepth = depth;
        if (!_gpuThisFrame) continue;
        // The item points into this renderer's own array, which must not be resized or refilled
        // until the item has been drawn.
        out[i].skinMatrices = _skinMatrices.data();
        out[i].skinMatrixCount = static_cast<int>(_skinMatrices.size());
    }
}

} // namespace wf
