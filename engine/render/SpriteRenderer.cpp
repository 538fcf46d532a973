/*
 * Draws a tinted picture by emitting the shared quad mesh and then editing the draw items that
 * came out. One matrix, the object's transform scaled by the size, serves both the culling bounds
 * and the draw, so the two agree. Texture, tint and flips are read from the fields at each
 * collection, so changes to them show in the next one.
 */
#include "engine/render/SpriteRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/PrimitiveMesh.h"

namespace wf {

SpriteRenderer::SpriteRenderer() {
    auto material = std::make_shared<Material>(Color::White(), "Sprite");
    material->blendMode = BlendMode::Transparent;
    material->lit = false;
    SetSharedMaterial(std::move(material));
}

Mat4 SpriteRenderer::GetQuadMatrix() const {
    return glm::scale(GetTransform().GetLocalToWorldMatrix(), Vec3(size.x, size.y, 1));
}

bool SpriteRenderer::GetWorldBounds(Bounds& out) const {
    out = TransformBounds(PrimitiveMesh::Get(PrimitiveType::Quad)->GetBounds(), GetQuadMatrix());
    return true;
}

void SpriteRenderer::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
    // The list may already hold other renderers' draws; only items from this index on are changed.
    const size_t first = out.size();
    EmitMesh(PrimitiveMesh::Get(PrimitiveType::Quad), GetQuadMatrix(), false, view, out);
    for (size_t i = first; i < out.size(); ++i) {
        Material& m = out[i].material;
        if (sprite) m.mainTexture = sprite;
        m.color = {m.color.r * color.r, m.color.g * color.g, m.color.b * color.b, m.color.a * color.a};
        // Flipping mirrors the texture coordinates about the quad's centre.
        if (flipX) {
            // Scale 1 and offset 0 become -1 and 1.
            m.textureScale.x = -m.textureScale.x;
            m.textureOffset.x += 1;
        }
        if (flipY) {
            m.textureScale.y = -m.textureScale.y;
            m.textureOffset.y += 1;
        }
    }
}

} // namespace wf
