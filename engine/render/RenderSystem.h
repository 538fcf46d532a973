#pragma once
// Draws the frame: in OnRender, every enabled camera in depth order, each
// cleared within its viewport as its flags say, with the renderers whose
// object's layer is in its culling mask and whose bounds meet its view,
// opaque things first (grouped by texture and mesh so the backend changes
// state rarely), then transparent ones far to near, under the scene's fog and
// the one sun. One per engine (Engine::GetSystem<RenderSystem>()).
// Invariants: the registries hold exactly the enabled cameras, renderers and
// lights (components add themselves in OnEnable and leave in OnDisable); the
// backend is never null (a NullBackend until one is set).
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"

namespace wf {

class Camera;
class Light;
class Renderer;

struct RenderFrameStats {
    int cameras = 0;
    int drawCalls = 0;        // as the backend counted them
    int drawItems = 0;        // submitted, all cameras
    int culledByLayer = 0;    // renderer x camera pairs left out by the mask
    int culledByFrustum = 0;  // left out because their bounds were out of view
    size_t triangles = 0;
    // Wall time this frame in our own code (traversal, culling, skinning,
    // sorting) and inside the backend's calls.
    double cpuSeconds = 0;
    double backendSeconds = 0;
};

class RenderSystem final : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    // Takes the backend. A GL backend must go before its window's context: an
    // engine made after its window is destroyed before it, as it should be.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& GetBackend() { return *_backend; }
    // The backend if it is the null one (the default), else nullptr.
    NullBackend* GetNullBackend();

    RenderSettings& GetSettings() { return _settings; }
    int GetScreenWidth() const { return _backend->GetWidth(); }
    int GetScreenHeight() const { return _backend->GetHeight(); }

    void OnRender() override;
    // Draws a frame now, outside the engine's tick (screenshots, benchmarks).
    void RenderFrame();
    const RenderFrameStats& GetLastFrameStats() const { return _stats; }
    // The last frame drawn, as a PNG (top row first). False, logged, when
    // the backend has no pixels (the null one) or the file cannot be written.
    bool SaveScreenshot(const std::string& path);
    uint64_t GetFrameIndex() const { return _frameIndex; }

    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(Renderer& renderer);
    void Unregister(Renderer& renderer);
    void Register(Light& light);
    void Unregister(Light& light);
    // Enabled cameras in drawing order (depth, then the order they were enabled).
    std::vector<Camera*> GetCamerasInOrder() const;
    const std::vector<Renderer*>& GetRenderers() const { return _renderers; }
    const std::vector<Camera*>& GetCameras() const { return _cameras; }
    Light* GetSun() const;

private:
    void BuildPass(const Camera& camera, CameraPass& pass);

    std::unique_ptr<RenderBackend> _backend;
    RenderSettings _settings;
    std::vector<Camera*> _cameras;
    std::vector<Renderer*> _renderers;
    std::vector<Light*> _lights;
    RenderFrameStats _stats;
    uint64_t _frameIndex = 0;
    void SortDraws(std::vector<DrawItem>& draws);

    CameraPass _pass; // reused between cameras and frames to keep its capacity
    // SortDraws' order and the list it is moved into, kept for their capacity.
    struct DrawOrder {
        bool transparent;
        uint64_t texture, mesh; // opaque: grouped by these
        float depth;            // see-through: far to near
        uint32_t index;         // submission order breaks ties
    };
    std::vector<DrawOrder> _drawOrder;
    std::vector<DrawItem> _sortedDraws;
    bool _warnedLights = false;
};

} // namespace wf
