#pragma once
// What the render system hands a backend each frame: one pass per camera, in
// drawing order, each with its viewport, clear, matrices, fog, light and a
// sorted draw list (opaque first, then transparent far to near). A backend
// draws passes as they come; RenderSystem builds the lists, culls, skins and
// sorts, so every backend sees the same submission.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace wf {

class Camera;
class Renderer;

// Pixels, origin at the bottom-left of the framebuffer.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

enum class CameraClearFlags {
    SolidColor, // colour and depth
    DepthOnly,  // keeps what earlier cameras drew: overlays
    Nothing
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct FogParams {
    bool enabled = false;
    FogMode mode = FogMode::Linear;
    Color color{0.5f, 0.5f, 0.5f, 1};
    float density = 0.01f; // per metre, exponential modes
    float start = 0;       // metres, linear mode
    float end = 300;       // metres, linear mode
};

struct LightParams {
    bool enabled = false;
    Vec3 direction{0, -1, 0}; // where the light travels, world space, unit length
    Color color = Color::White();
    float intensity = 1;
};

// Where skinned meshes are bent for a backend: on the CPU into a world-space
// copy (what tests read back), by the vertex shader from the bind-pose mesh
// and the skin matrices, or not at all when nothing is drawn and only the
// culling bounds matter (the null backend when it keeps no frames).
enum class SkinningPath { Cpu, Gpu, BoundsOnly };

struct DrawItem {
    std::shared_ptr<const Mesh> mesh;
    int subMesh = 0;
    // A snapshot of the material as it was when the pass was built.
    Material material;
    Mat4 model{1};
    const Renderer* renderer = nullptr; // who submitted it (valid during the frame)
    int layer = 0;
    bool lit = true;
    float viewDepth = 0; // metres along the camera's forward, for sorting
    // GPU skinning: `mesh` is in bind space and each vertex follows the skin
    // matrices by its bone weights (model is unused). The last matrix is where
    // vertices with an unknown bone go. Valid during the frame only.
    const Mat4* skinMatrices = nullptr;
    int skinMatrixCount = 0;
};

struct CameraPass {
    const Camera* camera = nullptr; // valid during the frame
    PixelRect viewport;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color::Black();
    Mat4 view{1};
    Mat4 projection{1};
    Mat4 viewProjection{1};
    Vec3 cameraPosition{0, 0, 0};
    uint32_t cullingMask = 0xffffffffu;
    FogParams fog;
    LightParams light;
    Color ambient{0.4f, 0.4f, 0.4f, 1};
    std::vector<DrawItem> draws;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* GetName() const = 0;
    // Size of what is drawn into, in pixels.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void BeginFrame() = 0;
    virtual void DrawPass(const CameraPass& pass) = 0;
    virtual void EndFrame() = 0;
    // Draw calls issued since BeginFrame.
    virtual int GetDrawCallCount() const = 0;
    // What the frame looks like, top row first; false when this backend has
    // no pixels (the null backend).
    virtual bool ReadPixels(Image& out) = 0;
    virtual SkinningPath GetSkinningPath() const { return SkinningPath::Cpu; }
    // Skin matrices one GPU-skinned draw may carry (0: no GPU skinning).
    virtual int GetMaxSkinMatrices() const { return 0; }
};

} // namespace wf
