#pragma once
// What the physics sees, as world-space line segments for the debug overlay:
// every collider the world holds as a wireframe in its layer's colour
// (triggers fainter), every joint from its anchor to its connected anchor
// (springs in their own colour, the web's spring in another), and the last
// step's contact points with their normals. Gathered headless; the overlay
// only projects and draws them.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace wf {

class Collider;
class Joint;
class PhysicsWorld;

struct DebugLine {
    Vec3 a{0.0f}, b{0.0f}; // world, metres
    Color color;
};

class DebugShapes {
public:
    static constexpr Color SpringColor{1.0f, 0.85f, 0.1f, 1.0f};
    static constexpr Color WebColor{1.0f, 0.2f, 0.9f, 1.0f};
    static constexpr Color JointColor{1.0f, 0.55f, 0.1f, 1.0f};
    static constexpr Color ContactColor{1.0f, 0.15f, 0.15f, 1.0f};
    static constexpr float TriggerAlpha = 0.45f;
    static constexpr int CircleSegments = 16;
    static constexpr float ContactMark = 0.05f;    // metres, half the cross at a contact point
    static constexpr float ContactNormal = 0.25f;  // metres, the normal's length

    struct Options {
        bool colliders = true;
        bool triggers = true;
        bool joints = true;
        bool contacts = true;
    };

    // A distinct, stable colour per layer 0..31.
    static Color LayerColor(int layer);

    // Replaces the lines with the world's state now. `web` is the web's
    // spring joint, if one is attached.
    void Gather(const PhysicsWorld& world, const Options& options, const Joint* web = nullptr);

    const std::vector<DebugLine>& Lines() const { return _lines; }
    size_t ColliderCount() const { return _colliders; }
    size_t TriggerCount() const { return _triggers; }
    size_t JointCount() const { return _joints; }
    size_t ContactCount() const { return _contacts; }

private:
    void AddCollider(const Collider& collider, const Color& color);
    void AddCircle(const Vec3& centre, const Vec3& u, const Vec3& v, float radius, const Color& color,
                   float fromTurn = 0.0f, float turns = 1.0f);
    void Add(const Vec3& a, const Vec3& b, const Color& color) { _lines.push_back({a, b, color}); }

    std::vector<DebugLine> _lines;
    size_t _colliders = 0, _triggers = 0, _joints = 0, _contacts = 0;
};

} // namespace wf
