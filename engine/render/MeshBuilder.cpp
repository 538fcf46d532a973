/*
 * Builds solids by appending corners to parallel arrays. The larger shapes break down into
 * AddTriangle and AddQuad, which wind each face to match a facing direction and send its corners
 * through Push. Push stamps them with the current colour and bone weight, so that state must be
 * set before the faces it is meant for. Build copies the arrays into a new Mesh and leaves the
 * builder as it was.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"

namespace wf {

void MeshBuilder::SetSubMesh(int index) {
    WF_ASSERT(index >= 0 && index < 64, "submesh index out of range");
    _subMesh = index;
    // Only grows, and skipped indices become empty submeshes: SetSubMesh(2) on a new builder makes
    // three lists.
    if (_subMeshes.size() <= static_cast<size_t>(index)) _subMeshes.resize(static_cast<size_t>(index) + 1);
}

uint32_t MeshBuilder::Push(const Vec3& p, Vec2 uv) {
    const uint32_t i = static_cast<uint32_t>(_positions.size());
    _positions.push_back(p);
    _uvs.push_back(uv);
    _colors.push_back(_color);
    // A weight function takes precedence over the fixed weight. Weights are stored even for
    // unskinned meshes, which keeps this array level with the positions.
    _weights.push_back(_boneFn ? _boneFn(p, _boneUser) : _bone);
    return i;
}

uint32_t MeshBuilder::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& facing, Vec2 ua, Vec2 ub,
                                  Vec2 uc) {
    // With a at the origin, b at (1, 0, 0) and c at (0, 1, 0) the cross product is (0, 0, 1);
    // facing (0, 0, -1) gives -1, so the corners are stored a, c, b, each with its own texture
    // coordinate.
    const bool flip = glm::dot(glm::cross(b - a, c - a), facing) < 0;
    const uint32_t first = Push(a, ua);
    Push(flip ? c : b, flip ? uc : ub);
    Push(flip ? b : c, flip ? ub : uc);
    auto& tris = _subMeshes[static_cast<size_t>(_subMesh)];
    tris.insert(tris.end(), {first, first + 1, first + 2});
    return first;
}

uint32_t MeshBuilder::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& facing, Vec2 ua,
                              Vec2 ub, Vec2 uc, Vec2 ud) {
    // Summing both triangles' normals still gives a direction when one of them has collapsed to a
    // line.
    const Vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    const bool flip = glm::dot(n, facing) < 0;
    const uint32_t first = Push(a, ua);
    // Walks the rim backwards but still starts at a, so the returned index is a's and the diagonal
    // stays a to c.
    if (flip) {
        Push(d, ud);
        Push(c, uc);
        Push(b, ub);
    } else {
        Push(b, ub);
        Push(c, uc);
        Push(d, ud);
    }
    auto& tris = _subMeshes[static_cast<size_t>(_subMesh)];
    tris.insert(tris.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    return first;
}

void MeshBuilder::AddPrism(const Vec3& bottom, const Vec3& top, Vec2 br, Vec2 tr, int sides, float phase) {
    WF_ASSERT(sides >= 3, "a prism needs three sides");
    const Vec3 axis = top - bottom;
    const float len = glm::length(axis);
    // A segment of no length is treated as upright.
    const Vec3 up = len > 1e-6f ? axis / len : Vec3(0, 1, 0);
    // A frame across the axis: x stays close to world x so that ellipse radii
    // read as width (x) and depth (z) for upright limbs.
    Vec3 side = glm::cross(up, Vec3(0, 0, 1));
    // An axis along z makes the first cross product vanish, and normalising that would divide by
    // zero.
    if (glm::length(side) < 1e-4f) side = glm::cross(up, Vec3(1, 0, 0));
    side = glm::normalize(side);
    if (glm::dot(side, Vec3(1, 0, 0)) < 0) side = -side;
    const Vec3 depth = glm::normalize(glm::cross(side, up));
    const Vec3 centre = (bottom + top) * 0.5f;
    std::vector<Vec3> lo(static_cast<size_t>(sides)), hi(static_cast<size_t>(sides));
    for (int i = 0; i < sides; ++i) {
        // Four sides at phase 0 put the corners on the side and depth axes, a diamond seen from
        // above; a phase of Pi / 4 turns its flat faces to those axes.
        const float a = phase + 2 * math::Pi * i / sides;
        lo[static_cast<size_t>(i)] = bottom + side * (std::cos(a) * br.x) + depth * (std::sin(a) * br.y);
        hi[static_cast<size_t>(i)] = top + side * (std::cos(a) * tr.x) + depth * (std::sin(a) * tr.y);
    }
    for (int i = 0; i < sides; ++i) {
        const size_t j = static_cast<size_t>((i + 1) % sides), k = static_cast<size_t>(i);
        // The way from the prism's centre to the middle of a face points outwards, so it serves as
        // the facing direction.
        const Vec3 mid = (lo[k] + lo[j] + hi[k] + hi[j]) * 0.25f;
        const float u0 = static_cast<float>(i) / sides, u1 = static_cast<float>(i + 1) / sides;
        AddQuad(lo[k], lo[j], hi[j], hi[k], mid - centre, {u0, 0}, {u1, 0}, {u1, 1}, {u0, 1});
    }
    // Each cap is a fan from corner 0, sides - 2 triangles: four for a hexagon.
    for (int i = 1; i + 1 < sides; ++i) {
        const size_t a = 0, b = static_cast<size_t>(i), c = static_cast<size_t>(i + 1);
        AddTriangle(lo[a], lo[b], lo[c], -up);
        AddTriangle(hi[a], hi[b], hi[c], up);
    }
}

void MeshBuilder::AddBox(const Vec3& c, const Vec3& size, float bevel) {
    const Vec3 h = size * 0.5f;
    if (bevel <= 0) {
        // Corners 0 to 3 go around the low z face, and 4 to 7 repeat them at high z.
        const Vec3 p[8] = {c + Vec3(-h.x, -h.y, -h.z), c + Vec3(h.x, -h.y, -h.z), c + Vec3(h.x, h.y, -h.z),
                           c + Vec3(-h.x, h.y, -h.z),  c + Vec3(-h.x, -h.y, h.z), c + Vec3(h.x, -h.y, h.z),
                           c + Vec3(h.x, h.y, h.z),    c + Vec3(-h.x, h.y, h.z)};
        AddQuad(p[0], p[1], p[2], p[3], {0, 0, -1}); // front (towards a camera looking +Z)
        AddQuad(p[5], p[4], p[7], p[6], {0, 0, 1});
        AddQuad(p[4], p[0], p[3], p[7], {-1, 0, 0});
        AddQuad(p[1], p[5], p[6], p[2], {1, 0, 0});
        AddQuad(p[3], p[2], p[6], p[7], {0, 1, 0});
        AddQuad(p[4], p[5], p[1], p[0], {0, -1, 0});
        return;
    }
    // Beveled: an octagonal prism along Y with chamfered top and bottom rims.
    const float b = std::min({bevel, h.x * 0.9f, h.y * 0.9f, h.z * 0.9f});
    // Eight corners in order around height y. With h.x = 1 and b = 0.2, inset 0 gives x = 1 and bx
    // = 0.8, and inset b gives 0.8 and 0.6. The clamp at 0 stops opposite corners from crossing
    // when the bevel is large; they then coincide.
    auto ring = [&](float y, float inset) {
        const float x = h.x - inset, z = h.z - inset, bx = std::max(x - b, 0.0f), bz = std::max(z - b, 0.0f);
        return std::vector<Vec3>{c + Vec3(-bx, y, -z), c + Vec3(bx, y, -z), c + Vec3(x, y, -bz), c + Vec3(x, y, bz),
                                 c + Vec3(bx, y, z),   c + Vec3(-bx, y, z), c + Vec3(-x, y, bz), c + Vec3(-x, y, -bz)};
    };
    // Bottom to top: inset rim, two full-size rings, inset rim. The 0.9 cap on b keeps the middle
    // two in order, at worst at -0.1 and 0.1 of h.y.
    const std::vector<std::vector<Vec3>> rings = {ring(-h.y, b), ring(-h.y + b, 0), ring(h.y - b, 0), ring(h.y, b)};
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (size_t i = 0; i < 8; ++i) {
            const size_t j = (i + 1) % 8;
            const Vec3 mid = (rings[r][i] + rings[r][j] + rings[r + 1][i] + rings[r + 1][j]) * 0.25f;
            AddQuad(rings[r][i], rings[r][j], rings[r + 1][j], rings[r + 1][i], mid - c);
        }
    for (size_t i = 1; i + 1 < 8; ++i) {
        AddTriangle(rings[0][0], rings[0][i], rings[0][i + 1], {0, -1, 0});
        AddTriangle(rings[3][0], rings[3][i], rings[3][i + 1], {0, 1, 0});
    }
}

uint32_t MeshBuilder::AddDisc(const Vec3& center, Vec2 radii, int sides, const Vec3& facing) {
    WF_ASSERT(sides >= 3, "a disc needs three corners");
    uint32_t first = 0;
    for (int i = 0; i < sides; ++i) {
        // The quarter turn puts the first corner at the top, at (0, radii.y) from the centre.
        const float a0 = 2 * math::Pi * i / sides + math::Pi / 2, a1 = 2 * math::Pi * (i + 1) / sides + math::Pi / 2;
        const Vec3 p0 = center + Vec3(std::cos(a0) * radii.x, std::sin(a0) * radii.y, 0);
        const Vec3 p1 = center + Vec3(std::cos(a1) * radii.x, std::sin(a1) * radii.y, 0);
        // Each wedge has its own copy of the centre, so a disc of 6 sides adds 18 vertices.
        const uint32_t v = AddTriangle(center, p0, p1, facing, {0.5f, 0.5f}, {0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)},
                                       {0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)});
        if (i == 0) first = v;
    }
    return first;
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    // Positions go first, because the mesh checks the other arrays against their count.
    mesh->SetPositions(_positions);
    mesh->SetUvs(_uvs);
    mesh->SetColors(_colors);
    // Corners added before any weight was set carry the default, full weight on bone 0.
    if (_skinned) mesh->SetBoneWeights(_weights);
    mesh->SetSubMeshes(_subMeshes);
    return mesh;
}

} // namespace wf
