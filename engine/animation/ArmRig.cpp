/*
 * Keeps the arm's bone paths and rest offsets in two tables matched by index, and builds the live
 * chain from them. Both run from parent to child, so each new bone can hang under the one made
 * just before it.
 */
#include "engine/animation/ArmRig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace wf {

const std::array<std::string, ArmRig::BoneCount>& ArmRig::GetBonePaths() {
    static const std::array<std::string, BoneCount> paths = {
        "shoulder", "shoulder/upperArm", "shoulder/upperArm/foreArm", "shoulder/upperArm/foreArm/hand"};
    return paths;
}

const std::array<Vec3, ArmRig::BoneCount>& ArmRig::GetRestOffsets() {
    static const std::array<Vec3, BoneCount> offsets = {Vec3(0, 0, 0), Vec3(0, 0, 0.06f), Vec3(0, 0, 0.30f),
                                                        Vec3(0, 0, 0.26f)};
    return offsets;
}

std::vector<Transform*> ArmRig::CreateSkeleton(Transform& arm) {
    std::vector<Transform*> bones;
    Transform* parent = &arm;
    for (int i = 0; i < BoneCount; ++i) {
        const std::string& path = GetBonePaths()[static_cast<size_t>(i)];
        // "shoulder/upperArm" gives "upperArm"; "shoulder" has no slash, so npos + 1 wraps to 0
        // and the whole path is kept.
        const std::string name = path.substr(path.rfind('/') + 1);
        GameObject& bone = GameObject::Create(name, parent);
        bone.SetLayer(arm.GetGameObject().GetLayer());
        bone.GetTransform().SetLocalPosition(GetRestOffsets()[static_cast<size_t>(i)]);
        bones.push_back(&bone.GetTransform());
        parent = &bone.GetTransform();
    }
    return bones;
}

} // namespace wf
