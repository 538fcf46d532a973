/*
 * Draws CameraPass lists through one shader program, keeping GL copies of meshes and textures
 * keyed by id and renewed when their version changes. A frame runs BeginFrame, which fixes the
 * size and origin and clears the whole drawable, then DrawPass for the passes, then EndFrame,
 * which frees copies whose owners are gone. DrawPass keeps the order of the draws it is given,
 * gets GL objects from Upload and TextureFor, and remembers what is bound so that it sends mostly
 * changes. Both helpers build their bytes in the shared _scratch, which carries nothing from one
 * call to the next.
 */
#include "engine/render/GlBackend.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Window.h"

namespace wf {
namespace {

// Shader bodies in the common subset of GLSL 3.30 and GLSL ES 3.00; the
// window supplies the #version line.
const char* VertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aBones;   // bone indices, as floats
layout(location = 4) in vec4 aWeights; // summing to 1
uniform mat4 uModel;
uniform mat4 uBones[MAX_SKIN];
uniform int uBoneCount; // -1: not skinned; else uBones[uBoneCount] takes unknown bones
uniform mat4 uViewProjection;
uniform vec4 uTexST;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
mat4 Bone(float index) {
    int b = int(index + 0.5);
    return uBones[b < uBoneCount ? b : uBoneCount];
}
void main() {
    vec4 world;
    if (uBoneCount >= 0) {
        mat4 skin = aWeights.x * Bone(aBones.x) + aWeights.y * Bone(aBones.y) + aWeights.z * Bone(aBones.z) +
                    aWeights.w * Bone(aBones.w);
        world = skin * vec4(aPosition, 1.0);
    } else {
        world = uModel * vec4(aPosition, 1.0);
    }
    vWorld = world.xyz;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Fog blends from the fog colour to the surface colour by f, the share of the surface that
// survives. Linear fog with start 10 and end 30 gives a point at distance 15 f = (30 - 15) / 20 =
// 0.75. Alpha is left out of both light and fog. The mode arrives as a float, so it is compared
// against halves rather than for equality.
const char* FragmentBody = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform float uUseVertexColor;
uniform float uLit;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec4 uFog; // mode (0 none, 1 linear, 2 exp, 3 exp2), start, end, density
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 albedo = texture(uTexture, vUv) * uColor * mix(vec4(1.0), vColor, uUseVertexColor);
    vec3 rgb = albedo.rgb;
    vec3 toCamera = uCameraPos - vWorld;
    if (uLit > 0.5) {
        // Flat shading: the face's own normal from how the position changes
        // across the screen, turned towards the viewer.
        vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
        if (dot(n, toCamera) < 0.0) n = -n;
        float diffuse = max(dot(n, -uLightDir), 0.0);
        rgb *= uAmbient + uLightColor * diffuse;
    }
    if (uFog.x > 0.5) {
        float d = length(toCamera);
        float f;
        if (uFog.x < 1.5) f = clamp((uFog.z - d) / (uFog.z - uFog.y), 0.0, 1.0);
        else if (uFog.x < 2.5) f = exp(-uFog.w * d);
        else { float e = uFog.w * d; f = exp(-e * e); }
        rgb = mix(uFogColor, rgb, f);
    }
    fragColor = vec4(rgb, albedo.a);
}
)";

// Returns the shader's name, or 0 after logging the compiler's message; the failed shader is
// deleted here, so the caller has only non-zero names to clean up.
unsigned Compile(GLenum type, const std::string& source) {
    const unsigned s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("GL: ", type == GL_VERTEX_SHADER ? "vertex" : "fragment", " shader did not compile: ", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// These codes must match the thresholds in FragmentBody (0.5, 1.5 and 2.5). Disabled fog and an
// unlisted mode both give 0, which skips the fog there.
float FogModeCode(const FogParams& f) {
    if (!f.enabled) return 0;
    switch (f.mode) {
    case wf::FogMode::Linear: return 1;
    case wf::FogMode::Exponential: return 2;
    case wf::FogMode::ExponentialSquared: return 3;
    }
    return 0;
}

// Clamps first, since converting an out-of-range float to a byte is undefined; adding 0.5 rounds
// to nearest, so 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Position (12 bytes), uv (8) and colour (4) make 24; a skinned vertex is 24 + 4 + 16 = 44. The
// attribute offsets and the packing loop in Upload repeat this layout by hand, so all three must
// change together.
constexpr size_t VertexBytes = 3 * 4 + 2 * 4 + 4;
// Skinned vertices add four bone indices (bytes) and four weights (floats).
constexpr size_t SkinnedVertexBytes = VertexBytes + 4 + 4 * 4;

} // namespace

// If the program does not build, _program stays 0: IsReady reports it and DrawPass returns at
// once, so the missing white texture is never needed.
GlBackend::GlBackend(Window& window) : _window(window) {
    if (!BuildProgram()) return;
    // One white pixel stands in for a missing texture: the shader multiplies by the texel, so
    // white leaves the material and vertex colours unchanged.
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter reads mipmaps, and a texture without them would count as
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Deletes GL objects, so the context must still be current here.
GlBackend::~GlBackend() {
    for (auto& [id, m] : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [id, t] : _textures) glDeleteTextures(1, &t.id);
    if (_white) glDeleteTextures(1, &_white);
    if (_program) glDeleteProgram(_program);
}

// Builds the program and looks up its uniforms. _program is set only after a successful link, so a
// non-zero value means that the uniform locations are filled in too.
bool GlBackend::BuildProgram() {
    const std::string header = _window.GetShaderHeader();
    const std::string skinLimit = "#define MAX_SKIN " + std::to_string(MaxSkinMatrices) + "\n";
    // The header goes first because GLSL wants #version ahead of everything else. MAX_SKIN comes
    // from the C++ constant, so the shader's array and the limit DrawPass checks cannot drift
    // apart.
    const unsigned vs = Compile(GL_VERTEX_SHADER, header + skinLimit + VertexBody);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, header + FragmentBody);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    const unsigned p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A linked program no longer needs its shader objects; GL only marks them while they are
    // attached and frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("GL: shader program did not link: ", log);
        glDeleteProgram(p);
        return false;
    }
    _program = p;
    // A uniform that the GLSL compiler dropped gets location -1, which the glUniform calls ignore.
    _u.model = glGetUniformLocation(p, "uModel");
    _u.viewProjection = glGetUniformLocation(p, "uViewProjection");
    _u.texST = glGetUniformLocation(p, "uTexST");
    _u.color = glGetUniformLocation(p, "uColor");
    _u.useVertexColor = glGetUniformLocation(p, "uUseVertexColor");
    _u.lit = glGetUniformLocation(p, "uLit");
    _u.cameraPos = glGetUniformLocation(p, "uCameraPos");
    _u.lightDir = glGetUniformLocation(p, "uLightDir");
    _u.lightColor = glGetUniformLocation(p, "uLightColor");
    _u.ambient = glGetUniformLocation(p, "uAmbient");
    _u.fogColor = glGetUniformLocation(p, "uFogColor");
    _u.fog = glGetUniformLocation(p, "uFog");
    _u.texture = glGetUniformLocation(p, "uTexture");
    _u.bones = glGetUniformLocation(p, "uBones");
    _u.boneCount = glGetUniformLocation(p, "uBoneCount");
    return true;
}

// Before the first BeginFrame no size has been stored, so the window's own size is given; after
// that the size holds still until the next BeginFrame.
int GlBackend::GetWidth() const { return _width > 0 ? _width : _window.GetDrawableWidth(); }
int GlBackend::GetHeight() const { return _height > 0 ? _height : _window.GetDrawableHeight(); }

// Size and origin are copied from _frame once here, so a SetFrame call in the middle of a frame
// takes effect only at the next one.
void GlBackend::BeginFrame() {
    _drawCalls = 0;
    const int drawableWidth = _window.GetDrawableWidth(), drawableHeight = _window.GetDrawableHeight();
    const bool framed = _frame.width > 0 && _frame.height > 0;
    _width = framed ? _frame.width : drawableWidth;
    _height = framed ? _frame.height : drawableHeight;
    _originX = framed ? _frame.x : 0;
    _originY = framed ? _frame.y : 0;
    // What no camera covers stays black, not last frame's leftovers; so do
    // the bars beside the frame.
    glDisable(GL_SCISSOR_TEST);
    // glClear ignores the viewport but obeys the scissor and the write masks, so the scissor test
    // is off and the masks are opened before clearing.
    glViewport(0, 0, drawableWidth, drawableHeight);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    // OpenGL ES has only the float form of this call, and desktop GL 3.3 core only the double
    // form.
    if (_window.IsGles()) glClearDepthf(1);
    else glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Finds or makes the GL copy of a mesh and refills it if the version differs. The early return
// leaves the vertex array unbound, so the caller binds it itself. The reference outlives later
// insertions, as unordered_map does not move its elements, but not the entry's erasure in
// FreeUnused.
GlBackend::GpuMesh& GlBackend::Upload(const std::shared_ptr<const Mesh>& mesh) {
    GpuMesh& g = _meshes[mesh->GetId()];
    if (g.vao && g.version == mesh->GetVersion()) return g;
    const bool skinned = !mesh->GetBoneWeights().empty();
    const size_t stride = skinned ? SkinnedVertexBytes : VertexBytes;
    // The attribute layout is stored in the vertex array, so it is set only for a new one or when
    // the mesh gains or loses bone weights, which changes the stride between 24 and 44 bytes.
    if (!g.vao || g.skinned != skinned) {
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
        }
        g.skinned = skinned;
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        const auto s = static_cast<GLsizei>(stride);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        // Normalised: bytes 0 to 255 reach the shader as 0 to 1.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, s, reinterpret_cast<void*>(20));
        if (skinned) {
            glEnableVertexAttribArray(3);
            // Not normalised: byte 7 arrives as 7.0, and the shader's int(index + 0.5) turns it
            // back into 7.
            glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_FALSE, s, reinterpret_cast<void*>(24));
            glEnableVertexAttribArray(4);
            glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(28));
        } else {
            // A mesh that used to be skinned has these arrays enabled, and they would read at
            // offsets beyond the shorter vertex.
            glDisableVertexAttribArray(3);
            glDisableVertexAttribArray(4);
        }
    } else {
        // Binding the vertex array brings back its index buffer too, but GL_ARRAY_BUFFER is not
        // part of that state and must be bound for the upload below.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    // The source is a weak pointer, so this cache never keeps a mesh alive; FreeUnused looks for
    // its expiry.
    g.source = mesh;
    g.version = mesh->GetVersion();
    const auto& pos = mesh->GetPositions();
    const auto& uv = mesh->GetUvs();
    const auto& col = mesh->GetColors();
    const auto& weights = mesh->GetBoneWeights();
    const size_t n = pos.size();
    // Sized by the positions: a vertex beyond the end of the uv list gets (0, 0), and one beyond
    // the colour list gets white. For a skinned mesh the weights are indexed without such a check,
    // so there must be one entry per position.
    _scratch.resize(n * stride);
    for (size_t i = 0; i < n; ++i) {
        uint8_t* v = &_scratch[i * stride];
        if (skinned) {
            // An index past 255 reads as unknown in the shader, as past the bone list.
            for (size_t k = 0; k < 4; ++k) v[24 + k] = static_cast<uint8_t>(std::min<uint16_t>(weights[i].bones[k], 255));
            std::memcpy(v + 28, weights[i].weights.data(), 16);
        }
        std::memcpy(v, &pos[i], 12);
        const Vec2 t = i < uv.size() ? uv[i] : Vec2(0);
        std::memcpy(v + 12, &t, 8);
        const Color c = i < col.size() ? col[i] : Color::White();
        v[20] = ToByte(c.r);
        v[21] = ToByte(c.g);
        v[22] = ToByte(c.b);
        v[23] = ToByte(c.a);
    }
    // glBufferData copies the bytes before it returns, so _scratch is free for the next upload.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_scratch.size()), _scratch.data(), GL_DYNAMIC_DRAW);
    const auto& idx = mesh->GetIndices();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_DYNAMIC_DRAW);
    return g;
}

// Returns the GL texture to sample, or the white one for a null or empty texture. For a real
// texture it also binds the name, because the upload and the sampling settings act on whatever is
// bound to the active unit; DrawPass selects unit 0 beforehand.
unsigned GlBackend::TextureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->GetImage().IsEmpty()) return _white;
    GpuTexture& g = _textures[texture->GetId()];
    const bool fresh = !g.id || g.version != texture->GetVersion();
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Filter and wrap are compared apart from the version, so changing only these costs no new
    // pixel upload. A fresh texture sets them regardless, since GL's own defaults need not match
    // the fields' initial values.
    const bool sampling = fresh || g.filter != texture->filterMode || g.wrap != texture->wrapMode;
    if (fresh) {
        g.source = texture;
        g.version = texture->GetVersion();
        const Image& img = texture->GetImage();
        // GL's first row is v = 0, the bottom of the picture: upload the rows
        // bottom first so that uv (0, 0) is the image's bottom-left corner.
        const size_t row = static_cast<size_t>(img.GetWidth()) * 4;
        _scratch.resize(row * static_cast<size_t>(img.GetHeight()));
        for (int y = 0; y < img.GetHeight(); ++y)
            std::memcpy(&_scratch[static_cast<size_t>(y) * row],
                        &img.GetPixels()[static_cast<size_t>(img.GetHeight() - 1 - y) * row], row);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.GetWidth(), img.GetHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE, _scratch.data());
        // Mipmaps are derived from the top level, so they are rebuilt after each pixel upload; the
        // trilinear filter below reads them.
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    if (sampling) {
        g.filter = texture->filterMode;
        g.wrap = texture->wrapMode;
        const bool point = g.filter == FilterMode::Point;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = g.wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return g.id;
}

// The pass's viewport is relative to the game's frame, so the frame's origin is added to reach
// window pixels. GL state is set afresh at the start instead of relying on what an earlier pass
// left.
void GlBackend::DrawPass(const CameraPass& pass) {
    if (!_program) return;
    const PixelRect r{pass.viewport.x + _originX, pass.viewport.y + _originY, pass.viewport.width, pass.viewport.height};
    if (r.width <= 0 || r.height <= 0) return;
    glViewport(r.x, r.y, r.width, r.height);
    // The scissor confines the clears below to this camera's rectangle, which the viewport alone
    // would not do.
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width, r.height);
    // glClear leaves depth untouched while depth writes are off.
    glDepthMask(GL_TRUE);
    if (pass.clearFlags == CameraClearFlags::SolidColor) {
        const Color& c = pass.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (pass.clearFlags == CameraClearFlags::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    glUseProgram(_program);
    glUniformMatrix4fv(_u.viewProjection, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
    glUniform3fv(_u.cameraPos, 1, glm::value_ptr(pass.cameraPosition));
    const Vec3 lightDir = pass.light.enabled ? pass.light.direction : Vec3(0, -1, 0);
    // A disabled light keeps a valid direction but zero intensity, so lit surfaces show the
    // ambient part alone.
    const float li = pass.light.enabled ? pass.light.intensity : 0.0f;
    glUniform3f(_u.lightDir, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(_u.lightColor, pass.light.color.r * li, pass.light.color.g * li, pass.light.color.b * li);
    glUniform3f(_u.ambient, pass.ambient.r, pass.ambient.g, pass.ambient.b);
    const FogParams& fog = pass.fog;
    glUniform4f(_u.fog, FogModeCode(fog), fog.start, fog.end, fog.density);
    glUniform1i(_u.texture, 0);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    // The locals from here on mirror GL's state, so each starts at the value just set, or at one
    // that makes the first draw bind.
    BlendMode blend = BlendMode::Opaque;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    uint64_t boundMesh = 0;
    unsigned boundTexture = ~0u;
    const Mat4* boundSkin = nullptr;
    glUniform1i(_u.boneCount, -1);
    bool fogUniformIsBlack = false;
    glUniform3f(_u.fogColor, fog.color.r, fog.color.g, fog.color.b);
    for (const DrawItem& d : pass.draws) {
        const Mesh& mesh = *d.mesh;
        // The cast turns a negative index into a huge one, so a single comparison rejects both
        // ends.
        if (static_cast<size_t>(d.subMesh) >= mesh.GetSubMeshes().size()) continue;
        const SubMesh& sub = mesh.GetSubMeshes()[static_cast<size_t>(d.subMesh)];
        if (sub.indexCount == 0) continue;
        const Material& m = d.material;
        if (m.blendMode != blend) {
            blend = m.blendMode;
            if (blend == BlendMode::Opaque) {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            } else {
                glEnable(GL_BLEND);
                // Blended things test depth but do not write it, so they never hide each other.
                glDepthMask(GL_FALSE);
                // Additive adds source times alpha and keeps what is behind. Alpha blending uses
                // separate alpha factors so that an opaque target stays opaque: alpha 0.5 over 1
                // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
                if (blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        // Additive glow fades to nothing in fog, not to the fog's colour.
        const bool wantBlack = blend == BlendMode::Additive;
        if (wantBlack != fogUniformIsBlack) {
            fogUniformIsBlack = wantBlack;
            if (wantBlack) glUniform3f(_u.fogColor, 0, 0, 0);
            else glUniform3f(_u.fogColor, fog.color.r, fog.color.g, fog.color.b);
        }
        // The version test also catches a mesh changed since it was bound. The map lookup runs
        // only when the ids match, so the entry already exists.
        if (mesh.GetId() != boundMesh || _meshes[mesh.GetId()].version != mesh.GetVersion()) {
            GpuMesh& g = Upload(d.mesh);
            glBindVertexArray(g.vao);
            boundMesh = mesh.GetId();
        }
        const unsigned tex = TextureFor(m.GetMainTexture());
        if (tex != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, tex);
            boundTexture = tex;
        }
        // When any condition fails, the mesh is drawn rigidly with uModel, whether or not it
        // carries weights.
        const bool skin = d.skinMatrices && d.skinMatrixCount > 0 && d.skinMatrixCount <= MaxSkinMatrices &&
                          _meshes[mesh.GetId()].skinned;
        if (skin) {
            // A skinned mesh's submeshes share one upload of its matrices.
            if (d.skinMatrices != boundSkin) {
                // The last matrix is the fallback: 13 matrices set uBoneCount to 12, so bones 0 to
                // 11 use their own and any higher index uses uBones[12]. Uploads are skipped by
                // comparing the pointer, so the matrices must not change in place during a pass.
                glUniformMatrix4fv(_u.bones, d.skinMatrixCount, GL_FALSE, glm::value_ptr(d.skinMatrices[0]));
                glUniform1i(_u.boneCount, d.skinMatrixCount - 1);
                boundSkin = d.skinMatrices;
            }
        } else if (boundSkin) {
            glUniform1i(_u.boneCount, -1);
            boundSkin = nullptr;
        }
        glUniformMatrix4fv(_u.model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniform4f(_u.texST, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
        glUniform4f(_u.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform1f(_u.useVertexColor, m.useVertexColors ? 1.0f : 0.0f);
        glUniform1f(_u.lit, d.lit ? 1.0f : 0.0f);
        // With a bound index buffer the last argument is a byte offset: indexStart 36 becomes 36 *
        // 4 = 144.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(sub.indexStart) * sizeof(uint32_t)));
        ++_drawCalls;
    }
    // Unbound so that a later index buffer binding cannot alter the last mesh's vertex array.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Drops the copies whose mesh or texture no longer exists. erase returns the next element, so the
// iterator advances by hand only when nothing is removed.
void GlBackend::FreeUnused() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = _meshes.erase(it);
        } else ++it;
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = _textures.erase(it);
        } else ++it;
    }
}

void GlBackend::EndFrame() {
    glDisable(GL_SCISSOR_TEST);
    FreeUnused();
    if (_finish) glFinish();
    // GL holds an error until it is read, so this can come from any call since the previous check,
    // not just the latest.
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) Log::Error("GL: error ", static_cast<unsigned>(err), " during the frame");
}

// Reads the game's frame without the bars, so it must run while the frame is still in the
// framebuffer. Returns false and leaves out untouched if the size is empty. GL delivers the bottom
// row first, and FromBottomUpRows turns that over.
bool GlBackend::ReadPixels(Image& out) {
    const int w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(_originX, _originY, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    out = Image::FromBottomUpRows(w, h, rows.data());
    // The window's alpha is whatever blending left; a screenshot is opaque.
    auto& px = out.MutablePixels();
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return true;
}

} // namespace wf
