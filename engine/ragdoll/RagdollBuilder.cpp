#include "engine/ragdoll/RagdollBuilder.h"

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
void AddCollider(GameObject& muscle, const RagdollBone& bone) {
    switch (bone.shape) {
    case RagdollShape::Box: {
        auto& box = muscle.AddComponent<BoxCollider>();
        box.center = bone.centre;
        box.size = bone.size;
        return;
    }
    case RagdollShape::Sphere: {
        auto& sphere = muscle.AddComponent<SphereCollider>();
        sphere.center = bone.centre;
        sphere.radius = bone.radius;
        return;
    }
    case RagdollShape::Capsule: {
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

int RagdollBuilder::FindBone(Bones bones, std::string_view name) {
    for (size_t i = 0; i < bones.size(); ++i)
        if (name == bones[i].name) return static_cast<int>(i);
    return -1;
}

Vec3 RagdollBuilder::GetRestPosition(Bones bones, int index) {
    Vec3 p(0.0f);
    for (int i = index; i >= 0; i = bones[static_cast<size_t>(i)].parent) p += bones[static_cast<size_t>(i)].offset;
    return p;
}

std::vector<Transform*> RagdollBuilder::CreateTargetSkeleton(Bones bones, Transform& root) {
    std::vector<Transform*> made;
    for (const RagdollBone& layout : bones) {
        WF_ASSERT(layout.parent < static_cast<int>(made.size()), "a bone's parent comes before it in the table");
        Transform* parent = layout.parent < 0 ? &root : made[static_cast<size_t>(layout.parent)];
        GameObject& bone = GameObject::Create(layout.name, parent);
        bone.SetLayer(root.GetGameObject().GetLayer());
        bone.GetTransform().SetLocalPosition(layout.offset);
        made.push_back(&bone.GetTransform());
    }
    return made;
}

ActiveRagdoll* RagdollBuilder::Build(Bones layout, Transform& skeletonRoot, GameObject& ragdollRoot, int layer) {
    std::vector<Transform*> bones(layout.size());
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
        const RagdollBone& bone = layout[i];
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

ActiveRagdoll& RagdollBuilder::CreateRagdoll(Bones bones, GameObject& root, int layer) {
    GameObject& target = GameObject::Create("Target", &root.GetTransform());
    CreateTargetSkeleton(bones, target.GetTransform());
    GameObject& ragdollRoot = GameObject::Create("Ragdoll", &root.GetTransform());
    ActiveRagdoll* ragdoll = Build(bones, target.GetTransform(), ragdollRoot, layer);
    WF_ASSERT(ragdoll, "a skeleton made from its own table lacks a bone");
    return *ragdoll;
}

} // namespace wf
