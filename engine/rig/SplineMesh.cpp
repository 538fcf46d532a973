/*
 * Turns a stretch of a SplinePath into a strip of quads and hands it to the MeshFilter. Rebuild
 * notes the inputs it used in the _built fields, and IsStale compares the current ones with them
 * by value, which also catches fields written directly. LateUpdate, SetClipRange and GetMesh all
 * go through that test, so a mesh that still matches is reused.
 */
#include "engine/rig/SplineMesh.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/rig/SplinePath.h"

namespace wf {

void SplineMesh::Awake() {
    if (!path) path = GetGameObject().GetComponent<SplinePath>();
    MeshFilter* filter = GetGameObject().GetComponent<MeshFilter>();
    if (!filter) filter = &GetGameObject().AddComponent<MeshFilter>();
    // Stored before Rebuild, which hands the mesh over through _filter.
    _filter = filter;
    Rebuild();
}

void SplineMesh::LateUpdate() {
    if (IsStale()) Rebuild();
}

void SplineMesh::SetClipRange(float from, float to) {
    clipFrom = std::clamp(from, 0.0f, 1.0f);
    clipTo = std::clamp(to, 0.0f, 1.0f);
    // Callers clip from their own LateUpdate; show the new range this frame.
    if (IsStale()) Rebuild();
}

std::shared_ptr<const Mesh> SplineMesh::GetMesh() {
    if (IsStale()) Rebuild();
    return _mesh;
}

bool SplineMesh::IsStale() const {
    const SplinePath* p = path.Get();
    // Without a path only a leftover mesh needs work; Rebuild drops it, and this turns false
    // again.
    if (!p) return _mesh != nullptr;
    // Maps the path's local space into this object's, so moving one against the other counts as a
    // change even when the points stay the same.
    const Mat4 relative = GetTransform().GetWorldToLocalMatrix() * p->GetTransform().GetLocalToWorldMatrix();
    return clipFrom != _builtFrom || clipTo != _builtTo || width != _builtWidth || p->points != _builtPoints ||
           relative != _builtRelative;
}

void SplineMesh::Rebuild() {
    const SplinePath* p = path.Get();
    // The raw fields are recorded, not the clamped ones: a clipTo written as 1.5 would otherwise
    // differ from its record every frame and force endless rebuilds.
    _builtFrom = clipFrom;
    _builtTo = clipTo;
    _builtWidth = width;
    if (!p) {
        _mesh.reset();
        _builtPoints.clear();
        if (MeshFilter* f = _filter.Get()) f->SetMesh(nullptr);
        return;
    }
    _builtPoints = p->points;
    _builtRelative = GetTransform().GetWorldToLocalMatrix() * p->GetTransform().GetLocalToWorldMatrix();
    const Spline& spline = p->GetLocalSpline();

    // The cut ends sit exactly at the range's ends; the samples between keep
    // the curve's shape.
    std::vector<float> at;
    // Clamped again because the fields can be set without SetClipRange.
    const float from = std::clamp(clipFrom, 0.0f, 1.0f);
    const float to = std::clamp(clipTo, 0.0f, 1.0f);
    // An empty or reversed range, or a path without length, leaves `at` empty; the mesh is then
    // published with no vertices.
    if (to > from && spline.Length() > 0.0f) {
        at.push_back(from);
        for (size_t i = 0; i < spline.Samples().size(); ++i) {
            const float s = spline.SamplePercent(i);
            // Strict comparisons keep the ends from appearing twice. With samples at 0, 0.25, 0.5,
            // 0.75 and 1, a range of 0.3 to 0.75 gives 0.3, 0.5, 0.75.
            if (s > from && s < to) at.push_back(s);
        }
        at.push_back(to);
    }

    auto mesh = std::make_shared<Mesh>("SplineMesh");
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> triangles;
    const Vec3 up = glm::length(normal) > 0.0f ? glm::normalize(normal) : Vec3(0, 1, 0);
    const float half = std::max(0.0f, width) * 0.5f;
    for (float s : at) {
        const Vec3 centre = Vec3(_builtRelative * Vec4(spline.Evaluate(s), 1));
        // The w of 0 keeps the translation out of a direction; the point above takes 1.
        Vec3 along = Vec3(_builtRelative * Vec4(spline.Tangent(s), 0));
        Vec3 side = glm::cross(up, along);
        // Where the curve runs along `up` the cross product vanishes, so X stands in rather than
        // normalizing a zero vector.
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : Vec3(1, 0, 0);
        positions.push_back(centre - side * half);
        positions.push_back(centre + side * half);
        // V is the fraction of the whole path, so the texture stays put while the clip range
        // moves.
        uvs.push_back({0, s});
        uvs.push_back({1, s});
    }
    // Cut i owns vertices 2i and 2i + 1, so quad 1 joins 2, 3 to 4, 5. Adding to i, rather than
    // subtracting from size(), avoids unsigned wrap when `at` is empty.
    for (uint32_t i = 0; i + 1 < at.size(); ++i) {
        const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        // Both windings: the ribbon is seen from either side.
        for (uint32_t v : {a, c, b, b, c, d, a, b, c, b, d, c}) triangles.push_back(v);
    }
    mesh->SetPositions(std::move(positions));
    mesh->SetUvs(std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateBounds();
    _mesh = mesh;
    if (MeshFilter* f = _filter.Get()) f->SetMesh(_mesh);
}

} // namespace wf

WF_COMPONENT(wf::SplineMesh) {
    t.Field("path", &wf::SplineMesh::path);
    t.Field("width", &wf::SplineMesh::width);
    t.Field("normal", &wf::SplineMesh::normal);
    t.Field("clipFrom", &wf::SplineMesh::clipFrom);
    t.Field("clipTo", &wf::SplineMesh::clipTo);
}
