/*
 * Turns the registered cameras, renderers and lights into one CameraPass per camera and hands each
 * to the backend. RenderFrame walks the cameras by depth; for each, BuildPass fills the pass,
 * culls by layer and frustum, collects the draw items and has SortDraws order them. The pass and
 * the sort buffers are members reused from camera to camera, so a pass must be drawn before the
 * next is built. The lists hold plain pointers that own nothing, so objects must unregister before
 * they die.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace wf {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Inward frustum planes of a GL clip space (-w..w on every axis), normalised.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
    // glm stores columns, so the index order is m[column][row] and this gathers one row.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<Vec4, 6> p = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                             row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // A point is inside where its dot product with each plane is at least 0; the first plane, for
    // example, says w + x >= 0. Dividing by the normal's length turns that product into a
    // distance, and a zero normal is left alone.
    for (Vec4& plane : p) {
        const float len = glm::length(Vec3(plane));
        if (len > 0) plane /= len;
    }
    return p;
}

uint64_t TextureKey(const DrawItem& d) {
    const auto& texture = d.material.GetMainTexture();
    return texture ? texture->GetId() : 0;
}

} // namespace

RenderSystem::RenderSystem() : _backend(std::make_unique<NullBackend>()) {}

RenderSystem::~RenderSystem() = default;

// A null argument falls back to the null backend, so _backend can be used without a check.
void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

NullBackend* RenderSystem::GetNullBackend() { return dynamic_cast<NullBackend*>(_backend.get()); }

void RenderSystem::Register(Camera& camera) {
    if (std::find(_cameras.begin(), _cameras.end(), &camera) == _cameras.end()) _cameras.push_back(&camera);
}
void RenderSystem::Unregister(Camera& camera) { std::erase(_cameras, &camera); }
void RenderSystem::Register(Renderer& renderer) {
    if (std::find(_renderers.begin(), _renderers.end(), &renderer) == _renderers.end()) _renderers.push_back(&renderer);
}
void RenderSystem::Unregister(Renderer& renderer) { std::erase(_renderers, &renderer); }
void RenderSystem::Register(Light& light) {
    if (std::find(_lights.begin(), _lights.end(), &light) == _lights.end()) _lights.push_back(&light);
}
void RenderSystem::Unregister(Light& light) { std::erase(_lights, &light); }

std::vector<Camera*> RenderSystem::GetCamerasInOrder() const {
    std::vector<Camera*> order = _cameras;
    // Stable, so cameras of equal depth draw in the order they registered.
    std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return order;
}

// The earliest registered of the lights still in the list; when it unregisters, the next takes
// over.
Light* RenderSystem::GetSun() const { return _lights.empty() ? nullptr : _lights.front(); }

void RenderSystem::OnRender() { RenderFrame(); }

bool RenderSystem::SaveScreenshot(const std::string& path) {
    Image image;
    if (!_backend->ReadPixels(image)) return false;
    return image.SavePng(path);
}

void RenderSystem::BuildPass(const Camera& camera, CameraPass& pass) {
    pass.camera = &camera;
    pass.viewport = camera.GetPixelRect();
    pass.clearFlags = camera.clearFlags;
    pass.backgroundColor = camera.backgroundColor;
    pass.view = camera.GetViewMatrix();
    pass.projection = camera.GetProjectionMatrix();
    pass.viewProjection = pass.projection * pass.view;
    pass.cullingMask = camera.cullingMask;
    pass.fog = _settings.GetFogParams();
    pass.ambient = _settings.ambientLight;
    // The pass is reused, so without this reset a light that has gone would stay on.
    pass.light = {};
    if (const Light* sun = GetSun()) {
        pass.light.enabled = true;
        pass.light.direction = sun->GetDirection();
        pass.light.color = sun->color;
        pass.light.intensity = std::max(0.0f, sun->intensity);
    }
    pass.draws.clear();

    const Transform& t = camera.GetTransform();
    pass.cameraPosition = t.GetPosition();
    CameraView view;
    view.camera = &camera;
    view.position = pass.cameraPosition;
    const Quat q = t.GetRotation();
    view.forward = glm::normalize(q * math::Forward());
    view.right = glm::normalize(q * math::Right());
    view.up = glm::normalize(q * math::Up());
    view.view = pass.view;
    view.viewProjection = pass.viewProjection;
    view.planes = FrustumPlanes(pass.viewProjection);

    for (size_t i = 0; i < _renderers.size(); ++i) {
        Renderer* r = _renderers[i];
        // Tested before PrepareForFrame, so a renderer that no camera shows costs no preparation.
        if ((camera.cullingMask & Layers::Bit(r->GetGameObject().GetLayer())) == 0) {
            ++_stats.culledByLayer;
            continue;
        }
        // Preparation must come before the bounds: ParticleSystem, for one, computes them from the
        // positions its Prepare stored.
        r->PrepareForFrame(_frameIndex, _backend->GetSkinningPath(), _backend->GetMaxSkinMatrices());
        Bounds bounds;
        if (!r->GetWorldBounds(bounds)) continue;
        if (!view.Intersects(bounds)) {
            ++_stats.culledByFrustum;
            continue;
        }
        r->CollectDraws(view, pass.draws);
    }

    SortDraws(pass.draws);
    // The cast turns a negative subMesh into a huge number, so one test covers both ends. An index
    // out of range is left out of the triangle count but stays in the draw list.
    for (const DrawItem& d : pass.draws)
        if (static_cast<size_t>(d.subMesh) < d.mesh->GetSubMeshes().size())
            _stats.triangles += d.mesh->GetSubMeshes()[static_cast<size_t>(d.subMesh)].indexCount / 3;
    _stats.drawItems += static_cast<int>(pass.draws.size());
}

// Opaque first, grouped so that the backend rebinds textures and meshes
// rarely; then the see-through things far to near, as blending needs. Ties
// keep the order of submission, as a stable sort would, without the buffer
// a stable sort allocates each time.
void RenderSystem::SortDraws(std::vector<DrawItem>& draws) {
    _drawOrder.clear();
    for (size_t i = 0; i < draws.size(); ++i) {
        const DrawItem& d = draws[i];
        _drawOrder.push_back({d.material.IsTransparent(), TextureKey(d), d.mesh->GetId(), d.viewDepth, static_cast<uint32_t>(i)});
    }
    std::sort(_drawOrder.begin(), _drawOrder.end(), [](const DrawOrder& a, const DrawOrder& b) {
        // True when b is the transparent one, which puts opaque draws first.
        if (a.transparent != b.transparent) return b.transparent;
        if (!a.transparent) {
            if (a.texture != b.texture) return a.texture < b.texture;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
        } else if (a.depth != b.depth) {
            // Depth decides just between transparent draws: of items at 4 m and 9 m, the one at 9
            // m goes first.
            return a.depth > b.depth;
        }
        // The index is unique, so no two entries compare equal and std::sort has a single possible
        // result.
        return a.index < b.index;
    });
    _sortedDraws.clear();
    for (const DrawOrder& o : _drawOrder) _sortedDraws.push_back(std::move(draws[o.index]));
    draws.swap(_sortedDraws);
    // After the swap this holds the moved-from items; clearing drops them but keeps the memory for
    // the next pass.
    _sortedDraws.clear();
}

void RenderSystem::RenderFrame() {
    const Clock::time_point start = Clock::now();
    Clock::duration inBackend{};
    ++_frameIndex;
    _stats = {};
    if (_lights.size() > 1 && !_warnedLights) {
        _warnedLights = true;
        Log::Warning(_lights.size(), " lights are enabled; only the first (\"", _lights.front()->GetGameObject().GetName(),
                     "\") lights the scene");
    }
    Clock::time_point b = Clock::now();
    _backend->BeginFrame();
    inBackend += Clock::now() - b;
    for (Camera* camera : GetCamerasInOrder()) {
        BuildPass(*camera, _pass);
        ++_stats.cameras;
        b = Clock::now();
        _backend->DrawPass(_pass);
        inBackend += Clock::now() - b;
    }
    b = Clock::now();
    _backend->EndFrame();
    inBackend += Clock::now() - b;
    _stats.drawCalls = _backend->GetDrawCallCount();
    _stats.backendSeconds = Seconds(inBackend);
    // What is left after the backend's share: 5 ms in all with 3 ms in the backend gives 2 ms.
    _stats.cpuSeconds = Seconds(Clock::now() - start) - _stats.backendSeconds;
}

} // namespace wf
