#pragma once
// The puppet's look, made by code: a chunky low-poly humanoid skinned to
// the twelve bones of PuppetSkeleton, big-headed so that its face reads on a phone, with a face
// (eyes, brows, mouth) whose blend shapes make the expressions.
// Mesh space is the puppet's own: Y up, the face towards +Z (its forward),
// its right hand towards +X. Submesh 0 is the body (painted with vertex
// colours; the dead material replaces it), submesh 1 the face features
// (which stay dark and white on a dead puppet so its last face still shows).
// Every vertex follows exactly one bone.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/puppets/PuppetSkeleton.h"

namespace wf {

class GameObject;
class Transform;
class SkinnedMeshRenderer;

// Blend shapes of the face, in the mesh's order; weights 0..100.
enum class PuppetExpression { Scream, Angry, Happy, Smile, Sad };
constexpr int PuppetExpressionCount = 5;

struct PuppetLook {
    Color shirt{0.16f, 0.42f, 0.95f, 1};
    Color pants{0.14f, 0.16f, 0.32f, 1};
    Color skin{1.0f, 0.76f, 0.58f, 1};
    Color shoes{0.12f, 0.10f, 0.10f, 1};
    Color hair{0.32f, 0.18f, 0.08f, 1};
    Color mouth{0.45f, 0.06f, 0.10f, 1};
};

class PuppetMeshBuilder {
public:
    // "Scream", "Angry", "Happy", "Smile", "Sad".
    static const std::array<std::string, PuppetExpressionCount>& GetExpressionNames();

    // The mesh for `bones` (PuppetBone order, any proportions) as they stand now,
    // in the local space of `meshSpace` (the object that will carry the
    // renderer), with bind poses. A missing bone is logged and gives nullptr.
    static std::shared_ptr<Mesh> Build(const std::vector<Transform*>& bones, const Transform& meshSpace,
                                       const PuppetLook& look = {});

    // Skeleton, mesh and renderer on `root`, with the body and face materials.
    static SkinnedMeshRenderer& CreatePuppet(GameObject& root, const PuppetLook& look = {});

    static std::shared_ptr<Material> MakeBodyMaterial();
    static std::shared_ptr<Material> MakeFaceMaterial();
    // Flat grey: what a broken puppet's body turns into.
    static std::shared_ptr<Material> MakeDeadMaterial();
};

} // namespace wf
