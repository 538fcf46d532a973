#pragma once
// Collects triangles for procedural meshes (primitives, characters). Faces are
// given with the direction they face and wound to match, so generators cannot
// get the clockwise-front convention of Mesh wrong. Every face gets its own
// vertices: flat shading and sharp colour borders need no shared corners.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace wf {

class MeshBuilder {
public:
    // State applied to the faces added next.
    void SetColor(Color c) { _color = c; }
    void SetSubMesh(int index);
    void SetBoneWeight(const BoneWeight& w) { _bone = w; _skinned = true; }
    // Weight for each corner by a function of its position (joint blending).
    void SetBoneWeightFunction(BoneWeight (*fn)(const Vec3&, const void*), const void* user) {
        _boneFn = fn;
        _boneUser = user;
        _skinned = true;
    }
    void ClearBoneWeightFunction() { _boneFn = nullptr; }

    // Returns the index of the first vertex added.
    uint32_t AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& facing, Vec2 ua = {0, 0},
                         Vec2 ub = {1, 0}, Vec2 uc = {0, 1});
    // a, b, c, d go around the quad's rim in either direction.
    uint32_t AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& facing, Vec2 ua = {0, 0},
                     Vec2 ub = {1, 0}, Vec2 uc = {1, 1}, Vec2 ud = {0, 1});
    // A closed prism (or frustum) with `sides` sides around the segment from
    // `bottom` to `top`; each end ring is an ellipse of radii (rx, rz) in the
    // plane across the segment. `phase` turns the rings (radians).
    void AddPrism(const Vec3& bottom, const Vec3& top, Vec2 bottomRadii, Vec2 topRadii, int sides, float phase = 0);
    // A box with its corners cut by `bevel` metres (0 = plain box).
    void AddBox(const Vec3& center, const Vec3& size, float bevel = 0);
    // A flat polygon (disc with `sides` corners) of radii (rx, ry) in the XY
    // plane around `center`, facing `facing`.
    uint32_t AddDisc(const Vec3& center, Vec2 radii, int sides, const Vec3& facing);

    size_t GetVertexCount() const { return _positions.size(); }
    std::vector<Vec3>& Positions() { return _positions; }
    std::shared_ptr<Mesh> Build(std::string name) const;

private:
    uint32_t Push(const Vec3& p, Vec2 uv);

    std::vector<Vec3> _positions;
    std::vector<Vec2> _uvs;
    std::vector<Color> _colors;
    std::vector<BoneWeight> _weights;
    std::vector<std::vector<uint32_t>> _subMeshes{{}};
    int _subMesh = 0;
    Color _color = Color::White();
    BoneWeight _bone;
    BoneWeight (*_boneFn)(const Vec3&, const void*) = nullptr;
    const void* _boneUser = nullptr;
    bool _skinned = false;
};

} // namespace wf
