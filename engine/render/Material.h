#pragma once
// How a surface looks: a colour, an optional texture with its offset and
// scale, and how it blends. Renderers hold materials through shared_ptr: a
// shared material tints every renderer that uses it, and a renderer's own
// instance (Renderer::GetMaterial) changes that renderer only.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/DataAsset.h"
#include "engine/render/Texture.h"

namespace wf {

enum class BlendMode {
    Opaque,     // writes depth, drawn first
    Transparent, // alpha blended, drawn after the opaque things, far to near
    Additive     // glows; drawn with the transparent things
};

// A data asset too: level data names shared materials by path ("Materials/Ground").
class Material : public DataAsset {
public:
    Material() = default;
    explicit Material(Color c, std::string n = "Material") : color(c), name(std::move(n)) {}

    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    // Main texture offset and scale, in texture units (1 = one repeat).
    Vec2 GetTextureOffset() const { return textureOffset; }
    void SetTextureOffset(Vec2 offset) { textureOffset = offset; }
    Vec2 GetTextureScale() const { return textureScale; }
    void SetTextureScale(Vec2 scale) { textureScale = scale; }
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    bool IsTransparent() const { return blendMode != BlendMode::Opaque; }

    // The texture drawn: mainTexture when set in code, else `texture`.
    const std::shared_ptr<Texture>& GetMainTexture() const { return mainTexture ? mainTexture : texture.Shared(); }

    Color color = Color::White();      // multiplies the texture and the vertex colours
    std::shared_ptr<Texture> mainTexture; // set in code; none: `texture`, or plain colour
    AssetRef<Texture> texture;            // designer-set: a PNG by resource path ("Textures/WebStrand")
    Vec2 textureOffset{0, 0};
    Vec2 textureScale{1, 1};
    BlendMode blendMode = BlendMode::Opaque;
    // Off for a material that must not take the mesh's painted colours
    // (a game may grey a character whole).
    bool useVertexColors = true;
    // Lit by the sun and ambient light; off for things that glow or are flat
    // cut-outs. Lines, particles and sprites are never lit.
    bool lit = true;
    // Takes the scene fog.
    bool fog = true;
    std::string name = "Material";
};

} // namespace wf
