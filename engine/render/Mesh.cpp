/*
 * Keeps the vertex arrays, index list and submesh ranges consistent as they are replaced. The
 * positions fix the vertex count that the other setters check against, so they go in first. A
 * setter that refuses its data leaves the mesh as it was, and one that accepts it raises the
 * version.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"

namespace wf {
namespace {
// Atomic, so meshes constructed on different threads still draw different ids.
std::atomic<uint64_t> gNextMeshId{1};
}

Mesh::Mesh(std::string name) : _name(std::move(name)), _id(gNextMeshId++) {}

void Mesh::SetPositions(std::vector<Vec3> positions) {
    const size_t n = positions.size();
    _positions = std::move(positions);
    // Arrays whose size still matches are kept and now apply to the new positions.
    if (_uvs.size() != n) _uvs.clear();
    if (_colors.size() != n) _colors.clear();
    if (_boneWeights.size() != n) _boneWeights.clear();
    std::erase_if(_blendShapes, [&](const BlendShape& s) { return s.deltas.size() != n; });
    // A single index past the end drops all triangles: going from 8 vertices to 6 does so if any
    // triangle uses vertex 6 or 7.
    if (std::any_of(_indices.begin(), _indices.end(), [&](uint32_t i) { return i >= n; })) {
        _indices.clear();
        _subMeshes.clear();
    }
    RecalculateBounds();
    Touch();
}

bool Mesh::SetUvs(std::vector<Vec2> uvs) {
    // An empty list is accepted and removes the coordinates.
    if (!uvs.empty() && uvs.size() != _positions.size()) {
        Log::Error("mesh \"", _name, "\": ", uvs.size(), " texture coordinates for ", _positions.size(), " vertices; ignored");
        return false;
    }
    _uvs = std::move(uvs);
    Touch();
    return true;
}

bool Mesh::SetColors(std::vector<Color> colors) {
    if (!colors.empty() && colors.size() != _positions.size()) {
        Log::Error("mesh \"", _name, "\": ", colors.size(), " colours for ", _positions.size(), " vertices; ignored");
        return false;
    }
    _colors = std::move(colors);
    Touch();
    return true;
}

bool Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    if (!weights.empty() && weights.size() != _positions.size()) {
        Log::Error("mesh \"", _name, "\": ", weights.size(), " bone weights for ", _positions.size(), " vertices; ignored");
        return false;
    }
    // Negative weights count as zero before scaling: {2, 2, -1, 0} becomes {0.5, 0.5, 0, 0}. With
    // nothing left to scale, the first listed bone takes full weight, which avoids dividing by
    // zero.
    for (BoneWeight& w : weights) {
        float sum = 0;
        for (float& x : w.weights) {
            x = std::max(0.0f, x);
            sum += x;
        }
        if (sum > 0) for (float& x : w.weights) x /= sum;
        else w.weights = {1, 0, 0, 0};
    }
    _boneWeights = std::move(weights);
    Touch();
    return true;
}

bool Mesh::SetSubMeshes(const std::vector<std::vector<uint32_t>>& trianglesPerSubMesh) {
    const size_t n = _positions.size();
    // Every submesh is checked before anything is cleared, so one bad index keeps the old
    // triangles.
    for (size_t s = 0; s < trianglesPerSubMesh.size(); ++s) {
        const auto& tris = trianglesPerSubMesh[s];
        if (tris.size() % 3 != 0) {
            Log::Error("mesh \"", _name, "\": submesh ", s, " has ", tris.size(), " indices, not a multiple of 3; ignored");
            return false;
        }
        for (uint32_t i : tris)
            if (i >= n) {
                Log::Error("mesh \"", _name, "\": submesh ", s, " uses vertex ", i, " of ", n, "; ignored");
                return false;
            }
    }
    _indices.clear();
    _subMeshes.clear();
    for (const auto& tris : trianglesPerSubMesh) {
        // The start is read before the append: lists of 6 and 3 indices become ranges {0, 6} and
        // {6, 3}. An empty list keeps its place with a count of 0.
        _subMeshes.push_back({static_cast<uint32_t>(_indices.size()), static_cast<uint32_t>(tris.size())});
        _indices.insert(_indices.end(), tris.begin(), tris.end());
    }
    Touch();
    return true;
}

int Mesh::AddBlendShape(std::string name, std::vector<Vec3> deltas) {
    if (deltas.size() != _positions.size()) {
        Log::Error("mesh \"", _name, "\": blend shape \"", name, "\" has ", deltas.size(), " deltas for ", _positions.size(),
                   " vertices; ignored");
        return -1;
    }
    _blendShapes.push_back({std::move(name), std::move(deltas)});
    Touch();
    return static_cast<int>(_blendShapes.size()) - 1;
}

// Shape names may repeat; the first match wins.
int Mesh::GetBlendShapeIndex(std::string_view name) const {
    for (size_t i = 0; i < _blendShapes.size(); ++i)
        if (_blendShapes[i].name == name) return static_cast<int>(i);
    return -1;
}

void Mesh::MarkChanged(const Bounds* knownBounds) {
    // Stored as given, without a check against the positions.
    if (knownBounds) _bounds = *knownBounds;
    else RecalculateBounds();
    Touch();
}

void Mesh::RecalculateBounds() {
    if (_positions.empty()) {
        _bounds = {};
        return;
    }
    // Starts from a real vertex, not zero, so the box does not stretch to the origin.
    Vec3 lo = _positions[0], hi = _positions[0];
    for (const Vec3& p : _positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    _bounds = {lo, hi};
}

} // namespace wf
