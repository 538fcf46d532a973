/*
 * Gathers quads and fans into shared vertex and index arrays, split into commands by texture and
 * source. Both add methods first get a command from CommandFor, then append their vertices and
 * indices and raise its indexCount. The query methods walk the commands of one source and read
 * positions back through the indices.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"

namespace wf {

void UiDrawList::Clear() {
    _vertices.clear();
    _indices.clear();
    _commands.clear();
}

// Only the last command is ever extended, which preserves drawing order: textures A, B, A from one
// source make three commands. The returned reference holds until the next command is added.
UiDrawCommand& UiDrawList::CommandFor(const std::shared_ptr<const UiTexture>& texture, const Graphic* source) {
    if (_commands.empty() || _commands.back().texture != texture || _commands.back().source != source) {
        UiDrawCommand command;
        command.texture = texture;
        // Taken before the caller appends its indices, so CommandFor has to run first.
        command.firstIndex = uint32_t(_indices.size());
        command.source = source;
        _commands.push_back(std::move(command));
    }
    return _commands.back();
}

void UiDrawList::AddQuad(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], Color color,
                         const std::shared_ptr<const UiTexture>& texture, const Graphic* source) {
    UiDrawCommand& command = CommandFor(texture, source);
    const uint32_t base = uint32_t(_vertices.size());
    for (int i = 0; i < 4; ++i) _vertices.push_back({corners[i], uvs[i], color});
    // Two triangles share the diagonal from corner 0 to corner 2; with base 8 they are 8, 9, 10
    // and 8, 10, 11.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) _indices.push_back(base + i);
    command.indexCount += 6;
}

void UiDrawList::AddFan(const std::vector<Vec2>& points, const std::vector<Vec2>& uvs, Color color,
                                  const std::shared_ptr<const UiTexture>& texture, const Graphic* source) {
    WF_ASSERT(points.size() == uvs.size(), "one uv per point");
    // Returning before CommandFor avoids leaving an empty command behind.
    if (points.size() < 3) return;
    UiDrawCommand& command = CommandFor(texture, source);
    const uint32_t base = uint32_t(_vertices.size());
    for (size_t i = 0; i < points.size(); ++i) _vertices.push_back({points[i], uvs[i], color});
    // n points give n - 2 triangles, so five points make three.
    for (uint32_t i = 1; i + 1 < points.size(); ++i) {
        _indices.push_back(base);
        _indices.push_back(base + i);
        _indices.push_back(base + i + 1);
        command.indexCount += 3;
    }
}

size_t UiDrawList::CountTriangles(const Graphic* source) const {
    size_t n = 0;
    for (const UiDrawCommand& c : _commands)
        if (c.source == source) n += c.indexCount / 3;
    return n;
}

float UiDrawList::CoveredArea(const Graphic* source) const {
    double area = 0;
    for (const UiDrawCommand& c : _commands) {
        if (c.source != source) continue;
        for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 3) {
            const Vec2 a = _vertices[_indices[i]].position;
            const Vec2 b = _vertices[_indices[i + 1]].position;
            const Vec2 d = _vertices[_indices[i + 2]].position;
            // Half the cross product of two edges; the absolute value makes winding irrelevant.
            // Overlapping triangles are counted in full each time.
            area += std::abs(double(b.x - a.x) * (d.y - a.y) - double(d.x - a.x) * (b.y - a.y)) * 0.5;
        }
    }
    return float(area);
}

bool UiDrawList::GetBounds(const Graphic* source, Vec2& min, Vec2& max) const {
    bool any = false;
    for (const UiDrawCommand& c : _commands) {
        if (c.source != source) continue;
        for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
            const Vec2 p = _vertices[_indices[i]].position;
            // The first point seeds both bounds; if the source drew nothing, min and max stay
            // untouched and the result is false.
            if (!any) min = max = p;
            min = glm::min(min, p);
            max = glm::max(max, p);
            any = true;
        }
    }
    return any;
}

} // namespace wf
