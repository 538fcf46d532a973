/*
 * Turns a physics world into one flat list of coloured segments. Gather is the entry: it empties
 * the list and the counts, then walks colliders, joints and contacts in that order, each kind
 * behind its own option. AddCollider breaks a shape into straight edges and AddCircle arcs, and
 * both end in Add. Lines and counts describe the world as of the last Gather, so they go stale
 * once it steps.
 */
#include "tools/overlay/DebugShapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"

namespace wf {

Color DebugShapes::LayerColor(int layer) {
    // Golden-angle steps round the hue circle keep neighbouring layers apart.
    const float hue = std::fmod(0.13f + 0.618034f * static_cast<float>(layer), 1.0f) * 6.0f;
    // The whole part of the hue, 0 to 5, picks the sector and x blends inside it. Layer 0 has hue
    // 0.78, so mid is 0.835 and the colour {1, 0.835, 0.25}; layer 1 has hue 4.49 and lands in
    // sector 4 as about {0.62, 0.25, 1}.
    const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
    const float s = 0.75f, low = 1.0f - s, mid = low + s * x;
    switch (static_cast<int>(hue)) {
    case 0: return {1, mid, low};
    case 1: return {mid, 1, low};
    case 2: return {low, 1, mid};
    case 3: return {low, mid, 1};
    case 4: return {mid, low, 1};
    default: return {1, low, mid};
    }
}

void DebugShapes::AddCircle(const Vec3& centre, const Vec3& u, const Vec3& v, float radius, const Color& color,
                            float fromTurn, float turns) {
    // The segment count scales with the arc: 16 for a full turn, 8 for half a turn, and at least
    // 2. The result is a true circle only when u and v are perpendicular unit vectors.
    const int segments = std::max(2, static_cast<int>(std::ceil(CircleSegments * turns)));
    auto at = [&](int i) {
        const float angle = 2.0f * 3.14159265f * (fromTurn + turns * static_cast<float>(i) / segments);
        return centre + radius * (std::cos(angle) * u + std::sin(angle) * v);
    };
    for (int i = 0; i < segments; ++i) Add(at(i), at(i + 1), color);
}

void DebugShapes::AddCollider(const Collider& collider, const Color& color) {
    const Collider::Dimensions& d = collider.GetDimensions();
    const Vec3 c = collider.GetWorldCenter();
    const Quat q = collider.GetWorldRotation();
    const Vec3 axes[3] = {q * Vec3(1, 0, 0), q * Vec3(0, 1, 0), q * Vec3(0, 0, 1)};
    if (dynamic_cast<const BoxCollider*>(&collider)) {
        // Bits 0, 1 and 2 of a corner's number choose the sign along x, y and z, so corner 5 is
        // (+, -, +). Starting edges only where the bit is clear yields 12 edges, none twice.
        const Vec3 h = d.halfExtents;
        auto corner = [&](int i) {
            return c + ((i & 1) ? h.x : -h.x) * axes[0] + ((i & 2) ? h.y : -h.y) * axes[1] +
                   ((i & 4) ? h.z : -h.z) * axes[2];
        };
        // Each edge joins two corners that differ in one axis bit.
        for (int i = 0; i < 8; ++i)
            for (int bit = 1; bit < 8; bit <<= 1)
                if (!(i & bit)) Add(corner(i), corner(i | bit), color);
    } else if (dynamic_cast<const CapsuleCollider*>(&collider)) {
        // The clamp keeps the index inside axes; the other two follow in cyclic order, so axis 1
        // gives up = y, u = z and v = x.
        const int axis = std::clamp(d.axis, 0, 2);
        const Vec3 up = axes[axis], u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
        const Vec3 top = c + d.halfHeight * up, bottom = c - d.halfHeight * up;
        AddCircle(top, u, v, d.radius, color);
        AddCircle(bottom, u, v, d.radius, color);
        for (const Vec3& side : {u, v, -u, -v}) Add(top + d.radius * side, bottom + d.radius * side, color);
        // The caps as half circles in the two planes through the axis.
        AddCircle(top, u, up, d.radius, color, 0.0f, 0.5f);
        AddCircle(top, v, up, d.radius, color, 0.0f, 0.5f);
        // From half a turn on, the arc runs from -u through -up to u, so this cap bulges
        // downwards.
        AddCircle(bottom, u, up, d.radius, color, 0.5f, 0.5f);
        AddCircle(bottom, v, up, d.radius, color, 0.5f, 0.5f);
    } else if (dynamic_cast<const SphereCollider*>(&collider)) {
        AddCircle(c, axes[0], axes[1], d.radius, color);
        AddCircle(c, axes[1], axes[2], d.radius, color);
        AddCircle(c, axes[2], axes[0], d.radius, color);
    }
}

void DebugShapes::Gather(const PhysicsWorld& world, const Options& options, const Joint* web) {
    _lines.clear();
    _colliders = _triggers = _joints = _contacts = 0;
    for (const Collider* collider : world.GetColliders()) {
        const bool trigger = collider->isTrigger;
        if (trigger ? !options.triggers : !options.colliders) continue;
        Color color = LayerColor(collider->GetGameObject().GetLayer());
        if (trigger) color.a = TriggerAlpha;
        AddCollider(*collider, color);
        ++(trigger ? _triggers : _colliders);
    }
    if (options.joints) {
        for (const Joint* joint : world.GetJoints()) {
            if (joint->IsBroken()) continue;
            // The web test comes first because the web's joint is itself a spring and would
            // otherwise take SpringColor.
            const Color color = joint == web                              ? WebColor
                                : dynamic_cast<const SpringJoint*>(joint) ? SpringColor
                                                                          : JointColor;
            const Vec3 a = joint->GetWorldAnchor(), b = joint->GetWorldConnectedAnchor();
            Add(a, b, color);
            // A cross at the anchor shows a joint whose two ends meet.
            for (const Vec3& axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)})
                Add(a - ContactMark * axis, a + ContactMark * axis, color);
            ++_joints;
        }
    }
    if (options.contacts) {
        for (const ContactPoint& p : world.GetContactPoints()) {
            for (const Vec3& axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)})
                Add(p.point - ContactMark * axis, p.point + ContactMark * axis, ContactColor);
            Add(p.point, p.point + ContactNormal * p.normal, ContactColor);
            ++_contacts;
        }
    }
}

} // namespace wf
