#pragma once
// Draws the render system's passes with OpenGL 3.3 core / OpenGL ES 3.0 into
// a Window's framebuffer.
// Implements: per-camera viewport and scissored clears, one shader for every
// surface (texture x colour x vertex colour; flat shading from screen-space
// derivatives, one directional light plus ambient; linear / exponential /
// squared-exponential fog by distance), opaque, alpha-blended and additive
// materials, back-face culling (clockwise fronts), meshes and textures
// uploaded once per version and freed when their last owner lets go, pixel
// readback for screenshots, skinning in the vertex shader (up to
// MaxSkinMatrices per draw; more falls back to the CPU).
// Does not implement: shadows, normal maps, instancing, render textures, MSAA.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace wf {

class Window;

class GlBackend final : public RenderBackend {
public:
    // The window's context must be current and outlive the backend.
    explicit GlBackend(Window& window);
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // False, with the reason logged, if the shaders did not build.
    bool IsReady() const { return _program != 0; }

    const char* GetName() const override { return "gl"; }
    // The part of the window the game draws into, in drawable pixels from
    // the bottom-left (FrameFit); empty: the whole window. The rest is
    // cleared black each frame. Width, height, cameras and screenshots are
    // the frame's.
    void SetFrame(const PixelRect& frame) { _frame = frame; }
    const PixelRect& GetFrame() const { return _frame; }
    int GetWidth() const override;
    int GetHeight() const override;
    void BeginFrame() override;
    void DrawPass(const CameraPass& pass) override;
    void EndFrame() override;
    int GetDrawCallCount() const override { return _drawCalls; }
    bool ReadPixels(Image& out) override;
    SkinningPath GetSkinningPath() const override { return _gpuSkinning ? SkinningPath::Gpu : SkinningPath::Cpu; }
    int GetMaxSkinMatrices() const override { return _gpuSkinning ? MaxSkinMatrices : 0; }

    // A humanoid needs a dozen; 48 matrices are 192 of the 256 vertex uniform
    // vectors that OpenGL ES 3.0 promises.
    static constexpr int MaxSkinMatrices = 48;
    // Skinning on the CPU instead (comparisons, and drivers that misbehave).
    void SetGpuSkinning(bool on) { _gpuSkinning = on; }

    // Waits for the GPU at the end of each frame, so that timing a frame
    // measures the drawing and not only the queuing (benchmarks).
    void SetFinishEachFrame(bool finish) { _finish = finish; }
    size_t GetCachedMeshCount() const { return _meshes.size(); }
    size_t GetCachedTextureCount() const { return _textures.size(); }

private:
    PixelRect _frame;
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        uint64_t version = 0;
        unsigned vao = 0, vbo = 0, ebo = 0;
        bool skinned = false; // carries bone indices and weights
    };
    struct GpuTexture {
        std::weak_ptr<const Texture> source;
        uint64_t version = 0;
        unsigned id = 0;
        FilterMode filter = FilterMode::Bilinear;
        WrapMode wrap = WrapMode::Repeat;
    };
    bool BuildProgram();
    GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
    unsigned TextureFor(const std::shared_ptr<Texture>& texture);
    void FreeUnused();

    Window& _window;
    unsigned _program = 0;
    unsigned _white = 0;
    struct Uniforms {
        int model, viewProjection, texST, color, useVertexColor, lit, cameraPos, lightDir, lightColor, ambient, fogColor,
            fog, texture, bones, boneCount;
    } _u{};
    bool _gpuSkinning = true;
    std::unordered_map<uint64_t, GpuMesh> _meshes;
    std::unordered_map<uint64_t, GpuTexture> _textures;
    std::vector<uint8_t> _scratch;
    int _drawCalls = 0;
    int _width = 0, _height = 0;
    int _originX = 0, _originY = 0; // the frame's corner in the window, this frame
    bool _finish = false;
};

} // namespace wf
