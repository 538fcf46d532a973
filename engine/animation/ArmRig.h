#pragma once
// The bones of the player's arm, which the "ArmIdle" and "ArmShoot" clips
// animate: a chain reaching forward (+Z) from the shoulder, which sits at
// the arm object's origin:
//   shoulder                          at (0, 0, 0)
//   shoulder/upperArm                 0.06 m in front of the shoulder
//   shoulder/upperArm/foreArm         the elbow, 0.30 m further
//   shoulder/upperArm/foreArm/hand    the wrist, 0.26 m further
// Every bone starts with no rotation: its +Z runs along the arm towards the
// hand, +Y is the back of the hand. The web leaves from the hand, so the
// level's web shoot point belongs under "hand". Lengths in metres.
// Level builders: put the Animator (controller "Animations/Arm") on the arm
// object, and the model's parts under these bones.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace wf {

class Transform;

class ArmRig {
public:
    static constexpr int BoneCount = 4;

    // Paths below the arm object, from the shoulder to the hand.
    static const std::array<std::string, BoneCount>& GetBonePaths();
    // Rest offsets from each bone's parent, in the order of GetBonePaths().
    static const std::array<Vec3, BoneCount>& GetRestOffsets();

    // Makes the bones under `arm` in their rest pose; returns them shoulder
    // first.
    static std::vector<Transform*> CreateSkeleton(Transform& arm);
};

} // namespace wf
