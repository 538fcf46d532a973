#pragma once
// The puppet's one skeleton: twelve bones ("pelvis", "spine", "chest",
// "head", "upperArmLeft", "lowerArmLeft", "upperArmRight", "lowerArmRight",
// "upperLegLeft", "lowerLegLeft", "upperLegRight", "lowerLegRight") with
// their parents, offsets, masses, collider shapes and joint limits, about
// 60 kg in all. The mesh is skinned to it, the ragdoll built from it, and
// the animation clips under "Animations/" name its bones.
//
// Space is the puppet's own: Y up, its face towards +Z, its left hand
// towards -X. Standing, the pelvis is 0.88 m above the feet. Adjacent
// colliders keep a centimetre apart, so a ragdoll torn loose does not start
// with its parts pushing each other away.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ragdoll/RagdollBuilder.h"

namespace wf {

class ActiveRagdoll;
class GameObject;
class Transform;

enum class PuppetBone {
    Pelvis, Spine, Chest, Head,
    UpperArmLeft, LowerArmLeft, UpperArmRight, LowerArmRight,
    UpperLegLeft, LowerLegLeft, UpperLegRight, LowerLegRight,
};
constexpr int PuppetBoneCount = 12;

class PuppetSkeleton {
public:
    // The bones in PuppetBone order.
    static std::span<const RagdollBone> GetBones();
    static const std::array<std::string, PuppetBoneCount>& GetBoneNames();
    // Index of the bone with that name, or -1.
    static int FindBone(std::string_view name);
    // Where bone `index` stands above the feet, metres.
    static Vec3 GetRestPosition(int index);

    // A standing skeleton under `root`, feet on it: each bone a child object
    // named as above with no rotation. Returns the bones in PuppetBone order.
    static std::vector<Transform*> CreateSkeleton(Transform& root);
    // A whole ragdoll under `root`: a "Target" skeleton and a "Ragdoll" built on it.
    static ActiveRagdoll& CreateRagdoll(GameObject& root, int layer);
};

} // namespace wf
