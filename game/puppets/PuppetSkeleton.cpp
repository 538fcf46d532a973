#include "game/puppets/PuppetSkeleton.h"


namespace wf {
namespace {

using Shape = RagdollShape;
using Bone = RagdollBone;

// Metres a limb's capsule stops short of each joint, so that neighbours keep
// a centimetre apart.
constexpr float JointGap = 0.005f;

Bone MakeBox(const char* name, int parent, Vec3 offset, float mass, Vec3 centre, Vec3 size) {
    return {name, parent, offset, mass, Shape::Box, centre, size, 0.0f, Vec3(0.0f), Vec3(0.0f), 0, 0, 0, 0};
}

// A limb from its joint along `direction` for `length` metres. The arms hang
// 9 degrees out, which the capsule (standing along the bone's Y) ignores:
// 2.5 cm at most at its ends.
Bone MakeLimb(const char* name, int parent, Vec3 offset, float mass, Vec3 direction, float length, float radius) {
    const Vec3 d = glm::normalize(direction);
    return {name, parent, offset, mass, Shape::Capsule, Vec3(0.0f), Vec3(0.0f), radius, d * JointGap,
            d * (length - JointGap), 0, 0, 0, 0};
}

Bone WithLimits(Bone b, float lowTwist, float highTwist, float swing1, float swing2) {
    b.lowTwist = lowTwist;
    b.highTwist = highTwist;
    b.swing1 = swing1;
    b.swing2 = swing2;
    return b;
}

// The limits, in degrees from standing: a positive twist tips a bone's far
// end backwards for limbs hanging down and forwards for the spine and head.
std::array<Bone, PuppetBoneCount> MakeBones() {
    const Vec3 elbowLeft(-0.04f, -0.26f, 0.0f), elbowRight(0.04f, -0.26f, 0.0f);
    const float upperArm = glm::length(elbowLeft);
    // Forearm and hand: the wrist 0.25 m past the elbow, the hand 0.08 m more.
    const float lowerArm = 0.33f;
    const Vec3 down(0.0f, -1.0f, 0.0f);
    return {{
        // Hips: a box from just above the hip joints to just below the spine.
        MakeBox("pelvis", -1, {0, 0.88f, 0}, 9.0f, {0, 0.025f, 0}, {0.32f, 0.15f, 0.22f}),
        // Bends forwards more than backwards; a little side bend and twist.
        WithLimits(MakeBox("spine", 0, {0, 0.11f, 0}, 7.0f, {0, 0.09f, 0}, {0.28f, 0.18f, 0.20f}), -15, 30, 15, 15),
        WithLimits(MakeBox("chest", 1, {0, 0.19f, 0}, 11.0f, {0, 0.11f, 0}, {0.32f, 0.22f, 0.22f}), -15, 25, 15, 15),
        // Nods, turns (swing1, about the neck) and tilts.
        WithLimits(Bone{"head", 2, {0, 0.22f, 0}, 5.0f, Shape::Sphere, {0, 0.26f, 0}, Vec3(0.0f), 0.2f, Vec3(0.0f),
                        Vec3(0.0f), 0, 0, 0, 0},
                   -40, 40, 50, 25),
        // Shoulders: forwards (negative) far, backwards some; wide sideways.
        WithLimits(MakeLimb("upperArmLeft", 2, {-0.22f, 0.17f, 0}, 2.0f, elbowLeft, upperArm, 0.05f), -150, 50, 70, 80),
        // Elbows: a hinge that only bends the hand forwards.
        WithLimits(MakeLimb("lowerArmLeft", 4, elbowLeft, 1.5f, elbowLeft, lowerArm, 0.045f), -145, 3, 20, 5),
        WithLimits(MakeLimb("upperArmRight", 2, {0.22f, 0.17f, 0}, 2.0f, elbowRight, upperArm, 0.05f), -150, 50, 70, 80),
        WithLimits(MakeLimb("lowerArmRight", 6, elbowRight, 1.5f, elbowRight, lowerArm, 0.045f), -145, 3, 20, 5),
        // Hips: the leg swings forwards far, backwards a little, and out.
        WithLimits(MakeLimb("upperLegLeft", 0, {-0.11f, -0.06f, 0}, 7.0f, down, 0.40f, 0.08f), -110, 30, 30, 35),
        // Knees: a hinge that only bends the foot backwards. The shin reaches the sole.
        WithLimits(MakeLimb("lowerLegLeft", 8, {0, -0.40f, 0}, 3.5f, down, 0.42f + JointGap, 0.065f), -3, 140, 5, 5),
        WithLimits(MakeLimb("upperLegRight", 0, {0.11f, -0.06f, 0}, 7.0f, down, 0.40f, 0.08f), -110, 30, 30, 35),
        WithLimits(MakeLimb("lowerLegRight", 10, {0, -0.40f, 0}, 3.5f, down, 0.42f + JointGap, 0.065f), -3, 140, 5, 5),
    }};
}

} // namespace

std::span<const RagdollBone> PuppetSkeleton::GetBones() {
    static const std::array<Bone, PuppetBoneCount> bones = MakeBones();
    return bones;
}

const std::array<std::string, PuppetBoneCount>& PuppetSkeleton::GetBoneNames() {
    static const std::array<std::string, PuppetBoneCount> names = [] {
        std::array<std::string, PuppetBoneCount> n;
        for (size_t i = 0; i < n.size(); ++i) n[i] = GetBones()[i].name;
        return n;
    }();
    return names;
}

int PuppetSkeleton::FindBone(std::string_view name) { return RagdollBuilder::FindBone(GetBones(), name); }

Vec3 PuppetSkeleton::GetRestPosition(int index) { return RagdollBuilder::GetRestPosition(GetBones(), index); }

std::vector<Transform*> PuppetSkeleton::CreateSkeleton(Transform& root) {
    return RagdollBuilder::CreateTargetSkeleton(GetBones(), root);
}

ActiveRagdoll& PuppetSkeleton::CreateRagdoll(GameObject& root, int layer) {
    return RagdollBuilder::CreateRagdoll(GetBones(), root, layer);
}

} // namespace wf
