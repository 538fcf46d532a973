#include "tools/sandboxes/RagdollSandbox.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "game/puppets/PuppetSkeleton.h"

namespace wf {
namespace {

ActiveRagdoll& Puppet(const char* name, const Vec3& feet, int layer) {
    GameObject& root = GameObject::Create(name);
    root.GetTransform().SetPosition(feet);
    return PuppetSkeleton::CreateRagdoll(root, layer);
}

} // namespace

RagdollSandbox BuildRagdollSandbox() {
    const int named = Layers::NameToLayer("Puppet");
    const int layer = named >= 0 ? named : 0;
    RagdollSandbox sandbox;

    GameObject& ground = GameObject::Create("Ground");
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<BoxCollider>().size = {30.0f, 1.0f, 30.0f};
    sandbox.ground = &ground;

    sandbox.standing = &Puppet("StandingPuppet", {0.0f, 0.0f, 0.0f}, layer);

    // Limp as the handler makes a grabbed puppet: pins dropped, dead at once.
    ActiveRagdoll& limp = Puppet("LimpPuppet", {2.5f, 0.0f, 0.0f}, layer);
    limp.SetStateBlendTime(0.0f);
    limp.SetPinWeight(0.0f);
    limp.SetState(RagdollState::Dead);
    sandbox.limp = &limp;

    // Limp, then every part sent up and to the left together, as a throw leaves it.
    ActiveRagdoll& thrown = Puppet("ThrownPuppet", {-2.5f, 0.0f, 0.0f}, layer);
    thrown.SetPinWeight(0.0f);
    thrown.SetState(RagdollState::Dead);
    for (const Muscle& m : thrown.GetMuscles()) m.body->SetVelocity({-2.5f, 5.0f, 1.0f});
    sandbox.thrown = &thrown;
    return sandbox;
}

} // namespace wf
