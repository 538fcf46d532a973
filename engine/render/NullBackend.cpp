/*
 * Counts the draw items of each pass between BeginFrame and EndFrame and, while recording is on,
 * keeps copies of the passes for inspection.
 */
#include "engine/render/NullBackend.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace wf {

void NullBackend::SetSize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
}

void NullBackend::BeginFrame() {
    _current.clear();
    _drawCalls = 0;
    _inFrame = true;
}

void NullBackend::DrawPass(const CameraPass& pass) {
    _drawCalls += static_cast<int>(pass.draws.size());
    if (_record) _current.push_back(pass);
}

void NullBackend::EndFrame() {
    // With recording off for the whole frame _current is empty here, so the passes kept from an
    // earlier frame go away too.
    _last.swap(_current);
    _current.clear();
    _inFrame = false;
    ++_frames;
    _totalDrawCalls += static_cast<uint64_t>(_drawCalls);
}

bool NullBackend::ReadPixels(Image& out) {
    Log::Warning("the null render backend has no pixels to read; use the GL backend for screenshots");
    out = Image();
    return false;
}

} // namespace wf
