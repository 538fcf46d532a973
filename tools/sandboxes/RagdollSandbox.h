#pragma once
// A scene for watching the ragdoll: three puppets of the shared humanoid on a
// ground slab whose top is at height 0. One stands, pinned to its skeleton;
// one goes limp at once and folds to the ground; one is limp and flung up
// and away. Built in the current engine on the layer named "Puppet" (the
// default layer when the project has none); physics only, no meshes.
namespace wf {

class ActiveRagdoll;
class GameObject;

struct RagdollSandbox {
    GameObject* ground = nullptr;
    ActiveRagdoll* standing = nullptr;
    ActiveRagdoll* limp = nullptr;
    ActiveRagdoll* thrown = nullptr;
};

RagdollSandbox BuildRagdollSandbox();

} // namespace wf
