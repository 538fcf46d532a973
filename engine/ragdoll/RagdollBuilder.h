#pragma once
// Builds an active ragdoll from a bone table: the game's skeletons say what
// their bones are (names, parents, offsets, masses, collider shapes, joint
// limits); this makes the bodies, colliders and joints.
//
// Given a standing target skeleton, Build makes one muscle object per bone,
// flat under the ragdoll root, at the bone's world pose: a Rigidbody, one
// collider on the same object sized from the table and a ConfigurableJoint
// to the parent muscle, and an ActiveRagdoll with the muscles in table order
// (muscle 0 the root bone). Swept collision is off on every part (see Build).
//
// Space is the skeleton's own: Y up, its face towards +Z, its left hand
// towards -X. Joint angles are measured from the standing pose; twist is
// about the bone's X (left to right) axis, so every bend forwards or
// backwards is a twist, and only twists may be one-sided.
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace wf {

class ActiveRagdoll;
class GameObject;
class Transform;

enum class RagdollShape { Box, Sphere, Capsule };

// One bone of a table, in muscle order. Lengths in metres, masses in
// kilograms, angles in degrees; "bone space" has the bone's origin (its
// joint with the parent) and the skeleton's axes.
struct RagdollBone {
    const char* name;
    int parent;  // index in the table, before this bone; -1 for the root bone
    Vec3 offset; // from the parent bone (the root bone: from the skeleton root)
    float mass;
    RagdollShape shape;
    Vec3 centre;  // box and sphere centre, bone space
    Vec3 size;    // box size
    float radius; // sphere and capsule
    // Capsule end points, caps included, bone space. The capsule stands along
    // the bone's Y through their midpoint, so that every collider sits on its
    // muscle's own object.
    Vec3 from, to;
    // Joint to the parent: the range of the bone's turn about its X axis
    // (right-handed, so positive tips a hanging limb's far end backwards),
    // then the symmetric limits about Y (along the limb) and about Z.
    float lowTwist, highTwist, swing1, swing2;
};

class RagdollBuilder {
public:
    using Bones = std::span<const RagdollBone>;

    // Index of the bone with that name in the table (and in the muscle list), or -1.
    static int FindBone(Bones bones, std::string_view name);
    // Where bone `index` stands in the skeleton root's space, metres.
    static Vec3 GetRestPosition(Bones bones, int index);

    // A standing skeleton under `root`: each bone an object named as in the
    // table, placed at its offset with no rotation. Returns them in table order.
    static std::vector<Transform*> CreateTargetSkeleton(Bones bones, Transform& root);

    // Muscles for the skeleton found under `skeletonRoot` (by bone name, at
    // any depth), on `layer`, under `ragdollRoot`, which receives the
    // ActiveRagdoll. A missing bone is logged and gives nullptr, with nothing made.
    static ActiveRagdoll* Build(Bones bones, Transform& skeletonRoot, GameObject& ragdollRoot, int layer);

    // A whole ragdoll under `root`: a "Target" skeleton and a "Ragdoll" built on it.
    static ActiveRagdoll& CreateRagdoll(Bones bones, GameObject& root, int layer);
};

} // namespace wf
