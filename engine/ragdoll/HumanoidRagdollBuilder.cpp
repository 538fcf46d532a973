#include "engine/ragdoll/HumanoidRagdollBuilder.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ragdoll/ActiveRagdoll.h"

namespace wf {
namespace {

using Shape = HumanoidRagdollBuilder::Shape;
using Bone = HumanoidRagdollBuilder::Bone;

// Metres a limb's capsule stops short of each joint, so that neighbours keep
// a centimetre apart.
constexpr float JointGap = 0.005f;

Bone MakeBox(const char* name, int parent, Vec3 offset, float mass, Vec3 centre, Vec3 size) {
    return {name, parent, offset, mass, Shape::Box, centre, size, 0.0f, Vec3(0.0f), Vec3(0.0f), 0, 0, 0, 0};
}

// A limb from its joint along `direction` for `length` metres.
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

// The puppet mesh's proportions (bone offsets as its skeleton has them). The
// limits, in degrees from standing: a positive twist tips a bone's far end
// backwards for limbs hanging down and forwards for the spine and head.
std::array<Bone, HumanoidRagdollBuilder::BoneCount> MakeLayout() {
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

Transform* FindByName(Transform& root, std::string_view name) {
    for (Transform* child : root.GetChildren()) {
        if (child->GetGameObject().GetName() == name) return child;
        if (Transform* found = FindByName(*child, name)) return found;
    }
    return nullptr;
}

// The bone's collider, on the muscle object itself: the game moves a part
// between layers by its object's layer alone, which a collider on a child
// would not follow.
void AddCollider(GameObject& muscle, const Bone& bone) {
    switch (bone.shape) {
    case Shape::Box: {
        auto& box = muscle.AddComponent<BoxCollider>();
        box.center = bone.centre;
        box.size = bone.size;
        return;
    }
    case Shape::Sphere: {
        auto& sphere = muscle.AddComponent<SphereCollider>();
        sphere.center = bone.centre;
        sphere.radius = bone.radius;
        return;
    }
    case Shape::Capsule: {
        auto& capsule = muscle.AddComponent<CapsuleCollider>();
        capsule.center = 0.5f * (bone.from + bone.to);
        capsule.radius = bone.radius;
        capsule.height = std::abs(bone.to.y - bone.from.y);
        capsule.direction = 1;
        return;
    }
    }
}

} // namespace

const std::array<HumanoidRagdollBuilder::Bone, HumanoidRagdollBuilder::BoneCount>& HumanoidRagdollBuilder::GetLayout() {
    static const std::array<Bone, BoneCount> layout = MakeLayout();
    return layout;
}

int HumanoidRagdollBuilder::FindBone(std::string_view name) {
    const auto& layout = GetLayout();
    for (int i = 0; i < BoneCount; ++i)
        if (name == layout[static_cast<size_t>(i)].name) return i;
    return -1;
}

Vec3 HumanoidRagdollBuilder::GetRestPosition(int index) {
    const auto& layout = GetLayout();
    Vec3 p(0.0f);
    for (int i = index; i >= 0; i = layout[static_cast<size_t>(i)].parent) p += layout[static_cast<size_t>(i)].offset;
    return p;
}

std::vector<Transform*> HumanoidRagdollBuilder::CreateTargetSkeleton(Transform& root) {
    std::vector<Transform*> bones;
    for (const Bone& layout : GetLayout()) {
        Transform* parent = layout.parent < 0 ? &root : bones[static_cast<size_t>(layout.parent)];
        GameObject& bone = GameObject::Create(layout.name, parent);
        bone.SetLayer(root.GetGameObject().GetLayer());
        bone.GetTransform().SetLocalPosition(layout.offset);
        bones.push_back(&bone.GetTransform());
    }
    return bones;
}

ActiveRagdoll* HumanoidRagdollBuilder::Build(Transform& skeletonRoot, GameObject& ragdollRoot, int layer) {
    const auto& layout = GetLayout();
    std::array<Transform*, BoneCount> bones{};
    for (size_t i = 0; i < layout.size(); ++i) {
        bones[i] = FindByName(skeletonRoot, layout[i].name);
        if (!bones[i]) {
            Log::Error("ragdoll builder: skeleton '", skeletonRoot.GetGameObject().GetName(), "' has no bone '",
                       layout[i].name, "'; no ragdoll built on '", ragdollRoot.GetName(), "'");
            return nullptr;
        }
    }
    if (ragdollRoot.GetComponent<ActiveRagdoll>()) {
        Log::Error("ragdoll builder: '", ragdollRoot.GetName(), "' already has an active ragdoll; none built");
        return nullptr;
    }
    std::vector<Muscle> muscles;
    muscles.reserve(layout.size());
    for (size_t i = 0; i < layout.size(); ++i) {
        const Bone& bone = layout[i];
        GameObject& go = GameObject::Create(bone.name, &ragdollRoot.GetTransform());
        go.SetLayer(layer);
        go.GetTransform().SetPositionAndRotation(bones[i]->GetPosition(), bones[i]->GetRotation());
        AddCollider(go, bone);
        Rigidbody& body = go.AddComponent<Rigidbody>();
        body.mass = bone.mass;
        // Bullet's swept collision stops a fast body where its sweep hits,
        // whatever joins it to the rest: a whirled limb meeting the body
        // would be torn off its joint. Every part is thick enough (9 cm and
        // up) not to pass through the level's slabs at a step's travel.
        body.continuousCollision = false;
        Muscle m;
        m.name = bone.name;
        m.target.Reset(bones[i]);
        m.body.Reset(&body);
        m.parentIndex = bone.parent;
        if (bone.parent >= 0) {
            auto& joint = go.AddComponent<ConfigurableJoint>();
            joint.connectedBody = muscles[static_cast<size_t>(bone.parent)].body;
            joint.anchor = Vec3(0.0f);
            joint.axis = {1.0f, 0.0f, 0.0f};
            joint.secondaryAxis = {0.0f, 1.0f, 0.0f};
            // The joint reads a turn of its body by +a about its axis as a
            // twist of -a (Bullet's angle convention), so the range is mirrored.
            joint.lowTwistLimit = -bone.highTwist;
            joint.highTwistLimit = -bone.lowTwist;
            joint.swing1Limit = bone.swing1;
            joint.swing2Limit = bone.swing2;
            m.joint.Reset(&joint);
        }
        muscles.push_back(std::move(m));
    }
    ActiveRagdoll& ragdoll = ragdollRoot.AddComponent<ActiveRagdoll>();
    ragdoll.muscles = std::move(muscles);
    return &ragdoll;
}

ActiveRagdoll& HumanoidRagdollBuilder::CreatePuppet(GameObject& puppetRoot, int layer) {
    GameObject& target = GameObject::Create("Target", &puppetRoot.GetTransform());
    CreateTargetSkeleton(target.GetTransform());
    GameObject& ragdollRoot = GameObject::Create("Ragdoll", &puppetRoot.GetTransform());
    ActiveRagdoll* ragdoll = Build(target.GetTransform(), ragdollRoot, layer);
    WF_ASSERT(ragdoll, "the builder's own skeleton lacks a bone");
    return *ragdoll;
}

} // namespace wf
