/*
 * Turns a list of points into a strip of quads that faces the camera. Prepare copies the points
 * into world space and measures the distance along them; GetWorldBounds and CollectDraws take
 * their points from that copy, so an edited point shows only after the next Prepare. CollectDraws
 * rewrites the one ribbon mesh for the view it is given, so each call replaces the geometry of the
 * call before.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace wf {

LineRenderer::LineRenderer() : _ribbon(std::make_shared<Mesh>("LineRibbon")) {
    auto material = std::make_shared<Material>(Color::White(), "Line");
    material->blendMode = BlendMode::Transparent;
    material->lit = false;
    SetSharedMaterial(std::move(material));
}

// A negative count empties the line; added points start at the origin.
void LineRenderer::SetPositionCount(int count) { _points.resize(static_cast<size_t>(std::max(0, count)), Vec3(0)); }

void LineRenderer::SetPosition(int index, const Vec3& p) {
    if (index < 0 || index >= GetPositionCount()) {
        Log::Warning("\"", GetGameObject().GetName(), "\": line point ", index, " is outside its ", GetPositionCount(), " points");
        return;
    }
    _points[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= GetPositionCount()) return Vec3(0);
    return _points[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vec3>& points) { _points = points; }

void LineRenderer::Prepare() {
    // Cleared before the early return, so a line cut below two points leaves nothing to bound or
    // draw.
    _world.clear();
    _distance.clear();
    if (_points.size() < 2) return;
    const Mat4& m = GetTransform().GetLocalToWorldMatrix();
    for (const Vec3& p : _points) _world.push_back(useWorldSpace ? p : Vec3(m * Vec4(p, 1)));
    // The closing point is an entry of its own, so the closing segment counts towards the length:
    // three points give four entries.
    if (loop) _world.push_back(_world.front());
    float d = 0;
    _distance.push_back(0);
    // Running sum: points at x = 0, 3 and 7 give distances 0, 3 and 7.
    for (size_t i = 1; i < _world.size(); ++i) {
        d += glm::length(_world[i] - _world[i - 1]);
        _distance.push_back(d);
    }
}

bool LineRenderer::GetWorldBounds(Bounds& out) const {
    if (_world.size() < 2) return false;
    Vec3 lo = _world[0], hi = _world[0];
    for (const Vec3& p : _world) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float pad = std::max(std::abs(startWidth), std::abs(endWidth)) * 0.5f;
    out = {lo - Vec3(pad), hi + Vec3(pad)};
    return true;
}

void LineRenderer::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
    const size_t n = _world.size();
    if (n < 2) return;
    // The floor avoids dividing by zero when all points coincide.
    const float total = std::max(_distance.back(), 1e-6f);
    std::vector<Vec3>& pos = _ribbon->MutablePositions();
    std::vector<Vec2>& uv = _ribbon->MutableUvs();
    std::vector<Color>& col = _ribbon->MutableColors();
    std::vector<uint32_t>& idx = _ribbon->MutableIndices();
    pos.resize(n * 2);
    uv.resize(n * 2);
    col.resize(n * 2);
    idx.clear();
    Vec3 lastSide = view.right;
    Vec3 lo(1e30f), hi(-1e30f);
    for (size_t i = 0; i < n; ++i) {
        // Runs from the previous point to the next, so the ribbon bends evenly at a corner; the
        // two ends use their single segment.
        const Vec3 tangent = _world[std::min(i + 1, n - 1)] - _world[i > 0 ? i - 1 : 0];
        const Vec3 toCamera = view.position - _world[i];
        Vec3 side = glm::cross(tangent, toCamera);
        const float len = glm::length(side);
        // Seen end-on (or a repeated point) the side is undefined: keep the last one.
        side = len > 1e-6f ? side / len : lastSide;
        lastSide = side;
        const float t = _distance[i] / total;
        // From width 0.1 to 0.3, the point halfway along has t = 0.5, width 0.2 and halfWidth 0.1.
        const float halfWidth = 0.5f * (startWidth + (endWidth - startWidth) * t);
        const float u = textureMode == LineTextureMode::Stretch ? t : _distance[i];
        const Color c = Color::Lerp(startColor, endColor, t);
        pos[2 * i] = _world[i] - side * halfWidth;
        pos[2 * i + 1] = _world[i] + side * halfWidth;
        uv[2 * i] = {u, 0};
        uv[2 * i + 1] = {u, 1};
        col[2 * i] = col[2 * i + 1] = c;
        lo = glm::min(lo, glm::min(pos[2 * i], pos[2 * i + 1]));
        hi = glm::max(hi, glm::max(pos[2 * i], pos[2 * i + 1]));
        // Each point owns vertices 2i and 2i + 1, so a segment joins four of them. The last point
        // starts no segment.
        if (i + 1 < n) {
            const uint32_t a = static_cast<uint32_t>(2 * i);
            // Drawn from both sides (the ribbon turns to the camera but may twist).
            idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2, a, a + 3, a + 1, a, a + 2, a + 3});
        }
    }
    _ribbon->SetSubMeshRanges({{0, static_cast<uint32_t>(idx.size())}});
    const Bounds bounds{lo, hi};
    _ribbon->MarkChanged(&bounds);
    // The vertices are already in world space, hence the identity matrix.
    EmitMesh(_ribbon, Mat4(1), false, view, out);
}

} // namespace wf
