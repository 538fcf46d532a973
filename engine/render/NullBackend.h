#pragma once
// The headless backend: draws nothing and records what it was given, so tests
// and headless runs can see the same submission the GL backend would draw (the
// passes of the last frame with their draw lists, and running counts).
// It implements every RenderBackend call; ReadPixels has no pixels to give.
#include <vector>

#include "engine/render/RenderBackend.h"

namespace wf {

class NullBackend final : public RenderBackend {
public:
    explicit NullBackend(int width = 540, int height = 960) : _width(width), _height(height) {}

    const char* GetName() const override { return "null"; }
    int GetWidth() const override { return _width; }
    int GetHeight() const override { return _height; }
    void SetSize(int width, int height);
    void BeginFrame() override;
    void DrawPass(const CameraPass& pass) override;
    void EndFrame() override;
    int GetDrawCallCount() const override { return _drawCalls; }
    bool ReadPixels(Image& out) override;
    // Kept frames hold the skinned vertices; otherwise only bounds are needed.
    SkinningPath GetSkinningPath() const override { return _record ? SkinningPath::Cpu : SkinningPath::BoundsOnly; }

    // The passes of the last finished frame (during a frame: those so far).
    const std::vector<CameraPass>& GetLastFrame() const { return _inFrame ? _current : _last; }
    uint64_t GetFrameCount() const { return _frames; }
    uint64_t GetTotalDrawCalls() const { return _totalDrawCalls; }
    // Keeping copies of the passes costs time; benchmarks switch it off.
    void SetRecording(bool record) { _record = record; }

private:
    int _width, _height;
    std::vector<CameraPass> _current, _last;
    int _drawCalls = 0;
    uint64_t _frames = 0;
    uint64_t _totalDrawCalls = 0;
    bool _inFrame = false;
    bool _record = true;
};

} // namespace wf
