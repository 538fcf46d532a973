#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace wf {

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
    return GetBlendShapeWeight(GetBlendShapeIndex(name));
}

const std::vector<Vec3>& SkinnedMeshRenderer::GetSkinnedPositions() const {
    static const std::vector<Vec3> none;
    return _skinned ? _skinned->GetPositions() : none;
}

void SkinnedMeshRenderer::Skin() {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh || mesh->GetVertexCount() == 0) return;
    SyncWeights();
    const size_t n = mesh->GetVertexCount();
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

    // Blend shapes first, in bind space.
    const std::vector<Vec3>& base = mesh->GetPositions();
    _morphed.assign(base.begin(), base.end());
    for (size_t s = 0; s < _weights.size(); ++s) {
        const float w = _weights[s] * 0.01f;
        if (w == 0) continue;
        const std::vector<Vec3>& d = mesh->GetBlendShape(static_cast<int>(s)).deltas;
        for (size_t i = 0; i < n; ++i) _morphed[i] += d[i] * w;
    }

    const Mat4& self = GetTransform().GetLocalToWorldMatrix();
    const std::vector<BoneWeight>& weights = mesh->GetBoneWeights();
    const std::vector<Mat4>& bindPoses = mesh->GetBindPoses();
    std::vector<Vec3>& out = _skinned->MutablePositions();
    if (weights.empty()) {
        for (size_t i = 0; i < n; ++i) out[i] = Vec3(self * Vec4(_morphed[i], 1));
    } else {
        // A bone without a transform or a bind pose keeps its vertices at the
        // bind pose, carried by this renderer: wrong but visible and stable.
        const size_t boneCount = bones.size();
        _skinMatrices.resize(boneCount + 1);
        bool broken = false;
        for (size_t b = 0; b < boneCount; ++b) {
            Transform* bone = bones[b].Get();
            if (bone && b < bindPoses.size()) _skinMatrices[b] = bone->GetLocalToWorldMatrix() * bindPoses[b];
            else {
                _skinMatrices[b] = self;
                broken = true;
            }
        }
        _skinMatrices[boneCount] = self;
        Vec3 lo(1e30f), hi(-1e30f);
        for (size_t i = 0; i < n; ++i) {
            const BoneWeight& bw = weights[i];
            Mat4 m(0);
            for (int k = 0; k < 4; ++k) {
                const float w = bw.weights[static_cast<size_t>(k)];
                if (w == 0) continue;
                size_t b = bw.bones[static_cast<size_t>(k)];
                if (b >= boneCount) {
                    b = boneCount;
                    broken = true;
                }
                m += _skinMatrices[b] * w;
            }
            const Vec3 p = Vec3(m * Vec4(_morphed[i], 1));
            out[i] = p;
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        if (broken && !_warned) {
            _warned = true;
            Log::Warning("\"", GetGameObject().GetName(), "\": skinned mesh \"", mesh->GetName(), "\" has ", boneCount,
                         " bones for ", bindPoses.size(), " bind poses, or a bone is missing; those vertices stay in the bind pose");
        }
        const Bounds bounds{lo, hi};
        _skinned->MarkChanged(&bounds);
        return;
    }
    _skinned->MarkChanged();
}

bool SkinnedMeshRenderer::GetWorldBounds(Bounds& out) const {
    if (!_skinned || _skinned->GetVertexCount() == 0) return false;
    out = _skinned->GetBounds();
    return true;
}

void SkinnedMeshRenderer::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
    if (!_skinned) return;
    EmitMesh(_skinned, Mat4(1), true, view, out);
}

} // namespace wf
