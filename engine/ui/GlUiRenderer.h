#pragma once
// Draws the interface with OpenGL through libepoxy: one dynamic vertex and
// index buffer, one shader (texture x vertex colour, straight alpha
// blending), a GL texture per UiTexture uploaded again when its version
// changes and freed when it is gone, and consecutive commands that share a
// texture merged into one draw call. The shader bodies are GLSL ES 3.0 and
// GLSL 3.30 alike; only the version line differs (GLES on phones).
// Not done: clipping masks, premultiplied sprites, sRGB framebuffers.
//
// Needs a current GL 3.3 core (or GLES 3.0) context from creation to
// destruction; it draws into whatever framebuffer is bound, over what is
// there, without depth, and puts back the switches it changed.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ui/UiRenderer.h"

namespace wf {

class GlUiRenderer final : public UiRenderer {
public:
    // nullptr with `error` set when the shader does not build.
    static std::unique_ptr<GlUiRenderer> Create(std::string& error);
    ~GlUiRenderer() override;

    void Render(const UiDrawList& list, int screenWidth, int screenHeight) override;
    // Where the interface's screen sits in the framebuffer, in pixels from
    // the bottom-left (a letterboxed game's frame); (0, 0) by default.
    void SetOrigin(int x, int y) {
        _originX = x;
        _originY = y;
    }

    // Draw calls and textures of the last frame (tests, stats).
    int GetLastDrawCalls() const { return _drawCalls; }
    size_t GetTextureCount() const { return _textures.size(); }

private:
    GlUiRenderer() = default;
    int _originX = 0, _originY = 0;
    unsigned Upload(const UiTexture& texture);

    struct GlTexture {
        std::weak_ptr<const UiTexture> source;
        unsigned name = 0;
        uint64_t version = 0;
    };
    std::unordered_map<uint64_t, GlTexture> _textures; // by UiTexture id
    unsigned _program = 0, _vao = 0, _vbo = 0, _ebo = 0, _white = 0;
    int _screenSizeLocation = -1;
    int _drawCalls = 0;
};

} // namespace wf
