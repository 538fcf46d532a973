#pragma once
// The interface as drawn this frame: triangles in screen pixels, in drawing
// order (first drawn first, so later ones cover earlier ones), grouped in
// commands that each use one texture and come from one element. The UI
// system rebuilds it every frame whether or not a renderer draws it, so
// headless tests see exactly what a screen would.
// Invariants: every command's indices lie in [firstIndex, firstIndex +
// indexCount) of `indices`, commands are contiguous and in order, and every
// index points into `vertices`.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiTexture.h"

namespace wf {

class Graphic;

struct UiVertex {
    Vec2 position; // screen pixels, origin bottom-left, y up
    Vec2 uv;       // 0..1 across the texture; v = 0 is its top row
    Color color;   // multiplied with the texture (white when there is none)
};

struct UiDrawCommand {
    std::shared_ptr<const UiTexture> texture; // none: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    const Graphic* source = nullptr; // valid while the frame lasts
};

class UiDrawList {
public:
    void Clear();
    // Corners in order lower-left, lower-right, upper-right, upper-left.
    void AddQuad(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], Color color,
                 const std::shared_ptr<const UiTexture>& texture, const Graphic* source);
    // A polygon drawn as a fan of triangles from its first point, which must
    // see every edge (true of convex shapes and of a pie slice from its centre).
    void AddFan(const std::vector<Vec2>& points, const std::vector<Vec2>& uvs, Color color,
                          const std::shared_ptr<const UiTexture>& texture, const Graphic* source);

    const std::vector<UiVertex>& GetVertices() const { return _vertices; }
    const std::vector<uint32_t>& GetIndices() const { return _indices; }
    const std::vector<UiDrawCommand>& GetCommands() const { return _commands; }

    // What one element added: its triangles, their covered area in square
    // pixels and their bounding box (tests and debugging).
    size_t CountTriangles(const Graphic* source) const;
    float CoveredArea(const Graphic* source) const;
    bool GetBounds(const Graphic* source, Vec2& min, Vec2& max) const;

private:
    UiDrawCommand& CommandFor(const std::shared_ptr<const UiTexture>& texture, const Graphic* source);

    std::vector<UiVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<UiDrawCommand> _commands;
};

} // namespace wf
