#pragma once
// The one humanoid ragdoll that the sandbox, the tests and the benchmark
// share, and the puppets' default: twelve bones ("pelvis", "spine", "chest",
// "head", "upperArmLeft", "lowerArmLeft", "upperArmRight", "lowerArmRight",
// "upperLegLeft", "lowerLegLeft", "upperLegRight", "lowerLegRight") with the
// proportions of the puppet mesh, about 60 kg in all.
//
// Given a standing target skeleton, Build makes one muscle object per bone,
// flat under the ragdoll root, at the bone's world pose: a Rigidbody, one
// collider on the same object sized from the bone lengths and a
// ConfigurableJoint to the parent muscle, and an ActiveRagdoll with the
// muscles in bone order (muscle 0 the pelvis). Adjacent colliders keep a
// centimetre apart, so a ragdoll torn loose does not start with its parts
// pushing each other away. Swept collision is off on every part (see Build).
//
// Space is the puppet's own: Y up, its face towards +Z, its left hand
// towards -X. Joint angles are measured from the standing pose; twist is
// about the bone's X (left to right) axis, so every bend forwards or
// backwards is a twist, and only twists may be one-sided.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace wf {

class ActiveRagdoll;
class GameObject;
class Transform;

class HumanoidRagdollBuilder {
public:
    static constexpr int BoneCount = 12;

    enum class Shape { Box, Sphere, Capsule };

    // One bone of the layout, in muscle order. Lengths in metres, masses in
    // kilograms, angles in degrees; "bone space" has the bone's origin (its
    // joint with the parent) and the skeleton's axes.
    struct Bone {
        const char* name;
        int parent;  // index in the layout; -1 for the pelvis
        Vec3 offset; // from the parent bone (the pelvis: from the skeleton root)
        float mass;
        Shape shape;
        Vec3 centre; // box and sphere centre, bone space
        Vec3 size;   // box size
        float radius; // sphere and capsule
        // Capsule end points, caps included, bone space. The capsule stands
        // along the bone's Y through their midpoint: the arms hang 9 degrees
        // out, which it ignores (2.5 cm at most at its ends), so that every
        // collider sits on its muscle's own object.
        Vec3 from, to;
        // Joint to the parent: the range of the bone's turn about its X axis
        // (right-handed, so positive tips a hanging limb's far end backwards),
        // then the symmetric limits about Y (along the limb) and about Z.
        float lowTwist, highTwist, swing1, swing2;
    };

    static const std::array<Bone, BoneCount>& GetLayout();
    // Index of the bone with that name in the layout (and in the muscle list), or -1.
    static int FindBone(std::string_view name);
    // Where bone `index` stands in the skeleton root's space, metres.
    static Vec3 GetRestPosition(int index);

    // A standing skeleton under `root`: each bone an object named as above,
    // placed at its offset with no rotation, the pelvis 0.88 m above the root
    // (the feet on it). Returns the bones in layout order.
    static std::vector<Transform*> CreateTargetSkeleton(Transform& root);

    // Muscles for the skeleton found under `skeletonRoot` (by bone name, at
    // any depth), on `layer`, under `ragdollRoot`, which receives the
    // ActiveRagdoll. A missing bone is logged and gives nullptr, with nothing made.
    static ActiveRagdoll* Build(Transform& skeletonRoot, GameObject& ragdollRoot, int layer);

    // A whole puppet under `puppetRoot`: a "Target" skeleton and a "Ragdoll" built on it.
    static ActiveRagdoll& CreatePuppet(GameObject& puppetRoot, int layer);
};

} // namespace wf
