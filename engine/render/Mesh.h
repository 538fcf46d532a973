#pragma once
// Triangle geometry: positions, texture coordinates, vertex colours, one
// index list split into submeshes (one material each), and for skinned meshes
// bone weights, bind poses and blend shapes. Triangles wind clockwise seen
// from their front (the left-handed convention), so cross(b - a, c - a)
// points out of the surface.
// Invariants, kept by the setters: uvs, colours and bone weights are empty or
// one per position; every index addresses a position; every blend shape has
// one delta per position. Bad data is refused with a logged message.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace wf {

// Up to four bones per vertex; weights sum to 1 (normalised on set).
struct BoneWeight {
    std::array<uint16_t, 4> bones{0, 0, 0, 0};
    std::array<float, 4> weights{1, 0, 0, 0};
};

struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

struct BlendShape {
    std::string name;
    std::vector<Vec3> deltas; // metres, added at full weight (100)
};

// Axis-aligned box in the mesh's own space.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 GetCenter() const { return (min + max) * 0.5f; }
    Vec3 GetExtents() const { return (max - min) * 0.5f; }
};

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");

    const std::string& GetName() const { return _name; }

    // Replaces the vertices; clears data that no longer matches their count.
    void SetPositions(std::vector<Vec3> positions);
    bool SetUvs(std::vector<Vec2> uvs);
    bool SetColors(std::vector<Color> colors);
    bool SetBoneWeights(std::vector<BoneWeight> weights);
    void SetBindPoses(std::vector<Mat4> bindPoses) { _bindPoses = std::move(bindPoses); Touch(); }
    // Triangles of each submesh, three indices a triangle.
    bool SetSubMeshes(const std::vector<std::vector<uint32_t>>& trianglesPerSubMesh);
    bool SetTriangles(std::vector<uint32_t> triangles) { return SetSubMeshes({std::move(triangles)}); }
    // Returns the new shape's index, or -1 (logged) on a size mismatch.
    int AddBlendShape(std::string name, std::vector<Vec3> deltas);

    const std::vector<Vec3>& GetPositions() const { return _positions; }
    const std::vector<Vec2>& GetUvs() const { return _uvs; }
    const std::vector<Color>& GetColors() const { return _colors; }
    const std::vector<BoneWeight>& GetBoneWeights() const { return _boneWeights; }
    const std::vector<Mat4>& GetBindPoses() const { return _bindPoses; }
    const std::vector<uint32_t>& GetIndices() const { return _indices; }
    const std::vector<SubMesh>& GetSubMeshes() const { return _subMeshes; }
    int GetSubMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    int GetBlendShapeCount() const { return static_cast<int>(_blendShapes.size()); }
    const BlendShape& GetBlendShape(int index) const { return _blendShapes.at(static_cast<size_t>(index)); }
    // -1 when there is none of that name.
    int GetBlendShapeIndex(std::string_view name) const;
    size_t GetVertexCount() const { return _positions.size(); }
    size_t GetTriangleCount() const { return _indices.size() / 3; }

    // For meshes rewritten every frame (skinning, lines, particles): write the
    // arrays in place, keeping every size invariant, then call MarkChanged.
    std::vector<Vec3>& MutablePositions() { return _positions; }
    std::vector<Vec2>& MutableUvs() { return _uvs; }
    std::vector<Color>& MutableColors() { return _colors; }
    std::vector<uint32_t>& MutableIndices() { return _indices; }
    void SetSubMeshRanges(std::vector<SubMesh> ranges) { _subMeshes = std::move(ranges); }
    // Bumps the version; recomputes the bounds unless told the caller knows them.
    void MarkChanged(const Bounds* knownBounds = nullptr);

    const Bounds& GetBounds() const { return _bounds; }
    void RecalculateBounds();

    // Process-unique; never reused.
    uint64_t GetId() const { return _id; }
    // Grows with every change.
    uint64_t GetVersion() const { return _version; }

private:
    void Touch() { ++_version; }

    std::string _name;
    uint64_t _id;
    uint64_t _version = 1;
    std::vector<Vec3> _positions;
    std::vector<Vec2> _uvs;
    std::vector<Color> _colors;
    std::vector<BoneWeight> _boneWeights;
    std::vector<Mat4> _bindPoses;
    std::vector<uint32_t> _indices;
    std::vector<SubMesh> _subMeshes;
    std::vector<BlendShape> _blendShapes;
    Bounds _bounds;
};

} // namespace wf
