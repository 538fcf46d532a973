/*
 * Creates the animated target skeleton, builds the ragdoll from it, skins the mesh to the
 * ragdoll's bones, then hangs the gameplay components on the root and wires them together. The
 * order matters, because later steps read what earlier ones left in BuiltPuppet: the handler needs
 * the animator, mesh, face and look target. Muscle 0 is taken as the hips, and the parts list runs
 * parallel to the muscle list.
 */
#include "game/puppets/PuppetBuilder.h"

#include <array>
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "game/puppets/PuppetSkeleton.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/puppets/CharacterExpression.h"
#include "game/puppets/DraggableProfile.h"
#include "game/puppets/HitThud.h"
#include "game/puppets/PuppetHandler.h"
#include "game/puppets/Remains.h"
#include "game/setpieces/PuppetTeleport.h"

namespace wf {
namespace {

using Type = CharacterExpression::ExpressionType;

// The face's expressions by blend-shape name; Normal has no shape of its own.
constexpr std::array<std::pair<Type, const char*>, PuppetExpressionCount> Expressions = {{
    {Type::Scream, "Scream"},
    {Type::Angry, "Angry"},
    {Type::Happy, "Happy"},
    {Type::Smile, "Smile"},
    {Type::Sad, "Sad"},
}};

// The animator is recorded before its controller is looked up, so an empty path or a failed load
// still leaves the handler an animator to enable and disable.
void AddAnimator(GameObject& target, const std::string& controllerPath, BuiltPuppet& out) {
    Animator& animator = target.AddComponent<Animator>();
    out.animator = &animator;
    if (controllerPath.empty()) return;
    auto loaded = Resources::Load<AnimatorController>(controllerPath);
    if (!loaded) {
        Log::Warning("puppet builder: animator controller \"", controllerPath,
                     "\" could not be loaded; the puppet stands still");
        return;
    }
    animator.controller = AssetRef<AnimatorController>(controllerPath, loaded.Value());
}

void AddBody(GameObject& root, ActiveRagdoll& ragdoll, const PuppetLook& look, BuiltPuppet& out) {
    GameObject& body = GameObject::Create("Body", &root.GetTransform());
    // The mesh follows the physics: each of its bones is a muscle's body.
    std::vector<Transform*> bones;
    for (const std::string& name : PuppetSkeleton::GetBoneNames()) {
        const int index = ragdoll.FindMuscle(name);
        // The index is cast to size_t below, where -1 would read far outside the muscle list.
        WF_ASSERT(index >= 0, "the humanoid ragdoll lacks the mesh's bone " + name);
        bones.push_back(ragdoll.GetMuscles()[static_cast<size_t>(index)].GetBone());
    }
    SkinnedMeshRenderer& mesh = body.AddComponent<SkinnedMeshRenderer>();
    mesh.sharedMesh = PuppetMeshBuilder::Build(bones, body.GetTransform(), look);
    // Same bones in the same order as the mesh was built with, which is name order and not muscle
    // order.
    for (Transform* bone : bones) mesh.bones.emplace_back(bone);
    mesh.SetSharedMaterials({PuppetMeshBuilder::MakeBodyMaterial(), PuppetMeshBuilder::MakeFaceMaterial()});
    out.mesh = &mesh;

    CharacterExpression& face = body.AddComponent<CharacterExpression>();
    face.defaultState = Type::Normal;
    face.faceMesh.Reset(&mesh);
    // The shape indices are asked of the renderer, so the mesh has to be assigned by now.
    for (const auto& [type, shape] : Expressions) face.allExpressions.push_back({type, mesh.GetBlendShapeIndex(shape)});
    out.face = &face;
}

} // namespace

// A muscle's index is also its part's index, because Build adds one part per muscle in order. The
// size check covers a result whose parts are not filled yet; a missing ragdoll or an unknown name
// gives nullptr.
DraggableProfile* BuiltPuppet::Part(std::string_view muscleName) const {
    if (!ragdoll) return nullptr;
    const int index = ragdoll->FindMuscle(muscleName);
    return index >= 0 && static_cast<size_t>(index) < parts.size() ? parts[static_cast<size_t>(index)] : nullptr;
}

BuiltPuppet PuppetBuilder::Build(GameObject& root, const PuppetOptions& options) {
    BuiltPuppet out;
    root.GetTransform().SetPositionAndRotation(options.position, math::Euler({0.0f, options.facing, 0.0f}));
    int layer = Layers::NameToLayer(DraggableProfile::FreeLayerName);
    if (layer < 0) {
        Log::Warning("puppet builder: no layer is named \"", DraggableProfile::FreeLayerName, "\"; puppet '",
                     root.GetName(), "' is built on layer 0");
        layer = 0;
    }

    // Nothing wakes (no body enters the world) until every reference is wired.
    ObjectBuildScope scope;
    GameObject& target = GameObject::Create("Target", &root.GetTransform());
    PuppetSkeleton::CreateSkeleton(target.GetTransform());
    AddAnimator(target, options.animatorController, out);

    // A sibling of Target under the root, so moving the root would carry the body along with the
    // animated skeleton. PlaceTheParentAtHipPos therefore lifts this object out while it moves the
    // root.
    GameObject& ragdollRoot = GameObject::Create("Ragdoll", &root.GetTransform());
    ActiveRagdoll* ragdoll = RagdollBuilder::Build(PuppetSkeleton::GetBones(), target.GetTransform(), ragdollRoot, layer);
    WF_ASSERT(ragdoll, "the humanoid skeleton lacks a bone");
    // The handler reads the ragdoll's pin weight once, in Initialise, as the value its recoveries
    // climb to, so it has to be set before the puppet wakes.
    ragdoll->pinWeight = options.pinWeight;
    out.ragdoll = ragdoll;
    const auto& muscles = ragdoll->GetMuscles();

    AddBody(root, *ragdoll, options.look, out);

    const int head = ragdoll->FindMuscle("head");
    const int chest = ragdoll->FindMuscle("chest");
    const int spine = ragdoll->FindMuscle("spine");
    WF_ASSERT(head >= 0 && chest >= 0 && spine >= 0, "the humanoid ragdoll lacks its head, chest or spine");
    Transform* headBone = muscles[static_cast<size_t>(head)].GetBone();
    // Hung on the ragdoll's head, not the target skeleton's, so that onlookers follow the physical
    // body while it is dragged about.
    GameObject& lookTarget = GameObject::Create("LookTarget", headBone);
    lookTarget.GetTransform().SetLocalPosition({0.0f, LookTargetHeight, 0.0f});
    out.lookTarget = &lookTarget.GetTransform();

    PuppetHandler& handler = root.AddComponent<PuppetHandler>();
    handler.parentObject.Reset(&root.GetTransform());
    handler.changeParent = options.changeParent;
    handler.puppetAnim.Reset(out.animator);
    handler.hipBone = muscles[0].body;
    handler.activeRagdoll.Reset(ragdoll);
    handler.characterExpression.Reset(out.face);
    // One renderer holds body and face; only its body takes the dead look.
    handler.bodyMesh.Reset(out.mesh);
    handler.headMesh.Reset(out.mesh);
    handler.chestBoneIndex = chest;
    handler.spineBoneIndex = spine;
    // The material is made in memory, so the reference carries an empty path beside it.
    handler.deadMat = AssetRef<Material>({}, PuppetMeshBuilder::MakeDeadMaterial());
    handler.weightSettingDelay = options.weightSettingDelay;
    handler.blendTimeForSwitchingState = options.blendTimeForSwitchingState;
    handler.breakingForce = options.breakingForce;
    handler.throwingForceMultiplier = options.throwingForceMultiplier;
    handler.lookingTargetForOtherPuppets.Reset(out.lookTarget);
    // Welded back at its rest place on the spine, a broken puppet keeps its torso's shape.
    const Transform* spineBone = muscles[static_cast<size_t>(spine)].GetBone();
    // Expressed in the spine's own space: with an unrotated, unscaled spine at height 1.1 and the
    // chest at 1.3 this gives (0, 0.2, 0). It is taken now, while the ragdoll still stands in its
    // build pose; after a break the parts have moved.
    handler.chestWeldPosition = spineBone->InverseTransformPoint(muscles[static_cast<size_t>(chest)].GetBone()->GetPosition());
    out.handler = &handler;

    root.AddComponent<Remains>().puppetHandler.Reset(&handler);
    HitThud& thud = root.AddComponent<HitThud>();
    thud.puppetHandler.Reset(&handler);
    // Quietly without it (a test's own asset folder).
    if (auto puff = Resources::LoadPrefab(HitThud::DefaultDustPuff, false))
        thud.dustPuff = AssetRef<Prefab>(HitThud::DefaultDustPuff, std::const_pointer_cast<Prefab>(puff.Value()));

    // A portal carries a puppet by its hips, the root of every other part.
    PuppetTeleport& carry = muscles[0].body->GetGameObject().AddComponent<PuppetTeleport>();
    carry.hipBone = muscles[0].body;

    for (const Muscle& m : muscles) {
        DraggableProfile& part = m.body->GetGameObject().AddComponent<DraggableProfile>();
        part.puppetHandler.Reset(&handler);
        part.damagingValueForOtherPuppets = options.damagingValueForOtherPuppets;
        out.parts.push_back(&part);
    }
    return out;
}

} // namespace wf
