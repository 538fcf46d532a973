/*
 * Turns a UiDrawList into OpenGL draw calls. Create builds the program, the vertex array with its
 * two buffers and a one-pixel white texture; Render frees dead textures, saves the GL state, sends
 * vertices and indices, and draws runs of commands that share a texture. Upload keeps one GL
 * texture per UiTexture id, and Render gives that entry the weak reference by which a later frame
 * sees that the texture is gone. SavedState spans the drawing by scope, so the old state returns
 * when Render ends.
 */
#include "engine/ui/GlUiRenderer.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace wf {
namespace {

// Maps pixels from the bottom-left to clip space: on a screen 800 wide, x = 0 gives -1, 400 gives
// 0 and 800 gives 1.
constexpr const char* VertexBody = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* FragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// ES at highp, as the 3D shaders: a phone's mediump (half floats) puts a
// glyph's texture coordinate in a large font atlas off by part of a texel.
std::string Header() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

// Puts the version line in front of the body, since GLSL wants it before any other code, and
// compiles. On failure the shader is deleted, `error` gets the driver's log and the result is 0,
// which is never a shader's name.
GLuint Compile(GLenum kind, const char* body, std::string& error) {
    const std::string source = Header() + body;
    const char* text = source.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The switches Render changes, put back as they were.
struct SavedState {
    GLboolean depth, cull, blend, scissor;
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha;
    GLint viewport[4];
    GLint program, vao, texture, activeTexture;
    SavedState() {
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        blend = glIsEnabled(GL_BLEND);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        // The active unit is read before the switch to unit 0 and the texture binding after it,
        // because a binding belongs to its unit and Render binds on unit 0.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    }
    ~SavedState() {
        auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_DEPTH_TEST, depth);
        set(GL_CULL_FACE, cull);
        set(GL_BLEND, blend);
        set(GL_SCISSOR_TEST, scissor);
        glBlendFuncSeparate(GLenum(blendSrcRgb), GLenum(blendDstRgb), GLenum(blendSrcAlpha), GLenum(blendDstAlpha));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glUseProgram(GLuint(program));
        glBindVertexArray(GLuint(vao));
        // Unit 0 is still active here, so its texture goes back first and the caller's unit is
        // selected last.
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glActiveTexture(GLenum(activeTexture));
    }
};

} // namespace

std::unique_ptr<GlUiRenderer> GlUiRenderer::Create(std::string& error) {
    std::unique_ptr<GlUiRenderer> r(new GlUiRenderer());
    const GLuint vs = Compile(GL_VERTEX_SHADER, VertexBody, error);
    if (!vs) return nullptr;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, FragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    r->_program = glCreateProgram();
    glAttachShader(r->_program, vs);
    glAttachShader(r->_program, fs);
    glLinkProgram(r->_program);
    // An attached shader is only marked for deletion; it goes when the program does, so no later
    // path has to free it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(r->_program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        glGetProgramInfoLog(r->_program, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        return nullptr; // the destructor frees the program
    }
    r->_screenSizeLocation = glGetUniformLocation(r->_program, "uScreenSize");
    glUseProgram(r->_program);
    glUniform1i(glGetUniformLocation(r->_program, "uTexture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &r->_vao);
    glGenBuffers(1, &r->_vbo);
    glGenBuffers(1, &r->_ebo);
    glBindVertexArray(r->_vao);
    glBindBuffer(GL_ARRAY_BUFFER, r->_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->_ebo); // kept by the vertex array
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    // Each of these calls records the buffer bound to GL_ARRAY_BUFFER in the vertex array, so _vbo
    // has to be bound first and may be unbound afterwards.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Untextured commands sample this, so one shader serves both.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &r->_white);
    glBindTexture(GL_TEXTURE_2D, r->_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // With one level and no mipmaps, the default minifying filter would leave the texture
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return r;
}

GlUiRenderer::~GlUiRenderer() {
    for (auto& [id, t] : _textures) glDeleteTextures(1, &t.name);
    if (_white) glDeleteTextures(1, &_white);
    if (_ebo) glDeleteBuffers(1, &_ebo);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_program) glDeleteProgram(_program);
}

// Returns the GL name for a texture, creating it on first sight, and leaves it bound. Pixels are
// sent only when the stored version differs from the texture's, so changed pixels need a new
// version to show.
unsigned GlUiRenderer::Upload(const UiTexture& texture) {
    GlTexture& t = _textures[texture.GetId()];
    if (t.name == 0) {
        glGenTextures(1, &t.name);
        glBindTexture(GL_TEXTURE_2D, t.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Linear filtering at the border would otherwise blend in texels from the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, t.name);
    }
    if (t.version != texture.GetVersion()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Rows go up as stored (top row first), so v = 0 is the top row.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.GetWidth(), texture.GetHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.GetPixels().data());
        t.version = texture.GetVersion();
    }
    return t.name;
}

void GlUiRenderer::Render(const UiDrawList& list, int screenWidth, int screenHeight) {
    _drawCalls = 0;
    // Textures whose last owner let go are freed here, on the GL thread.
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    if (list.GetCommands().empty()) return;

    SavedState saved;
    glViewport(_originX, _originY, screenWidth, screenHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha takes GL_ONE for the source so that coverage adds up: 0.5 over an opaque 1 gives 0.5 +
    // 0.5 = 1, where GL_SRC_ALPHA would give 0.75 and leave the framebuffer partly transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_program);
    glUniform2f(_screenSizeLocation, float(screenWidth), float(screenHeight));
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.GetVertices().size() * sizeof(UiVertex)), list.GetVertices().data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.GetIndices().size() * sizeof(uint32_t)), list.GetIndices().data(),
                 GL_STREAM_DRAW);

    const auto& commands = list.GetCommands();
    for (size_t i = 0; i < commands.size();) {
        const UiDrawCommand& first = commands[i];
        uint32_t count = first.indexCount;
        // Gathers the run of commands with this texture: counts of 6, 6 and 12 become one draw of
        // 24. That draw covers one unbroken index range, so it relies on each command's indices
        // following those of the one before. The run stops at the first other texture, which keeps
        // the painting order.
        size_t next = i + 1;
        while (next < commands.size() && commands[next].texture == first.texture) count += commands[next++].indexCount;
        GLuint name = _white;
        if (first.texture) {
            name = Upload(*first.texture);
            // Upload may have just made the entry, whose weak reference is empty and counts as
            // expired; left unset, the next Render would delete the texture.
            _textures[first.texture->GetId()].source = first.texture;
        }
        glBindTexture(GL_TEXTURE_2D, name);
        // The last argument is a byte offset into the index buffer: firstIndex 6 is byte 24.
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(first.firstIndex) * sizeof(uint32_t)));
        ++_drawCalls;
        i = next;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace wf
