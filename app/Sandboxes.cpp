/*
 * Builds a test scene chosen by name into the current scene state. The render scene gets the
 * sample panel, the only user of the asset folder. For the ragdoll scene, the physics puppets are
 * made first and then dressed in skinned meshes, after which a floor, camera, light and fog are
 * added so that they can be seen.
 */
#include "app/Sandboxes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "tools/sandboxes/RagdollSandbox.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "game/puppets/PuppetMeshBuilder.h"
#include "tools/sandboxes/RenderSandbox.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tools/sandboxes/SamplePanel.h"

namespace wf::app {
namespace {

// The puppet's body skinned to the muscle bodies, so what is drawn is what
// the physics does.
void Dress(ActiveRagdoll& ragdoll, const PuppetLook& look) {
    // One list serves both the mesh builder and the renderer, so bone i means the same transform
    // in each. Muscles whose body is gone are left out of both; skipping them in only one would
    // shift the later indices.
    std::vector<Transform*> bones;
    for (const Muscle& m : ragdoll.GetMuscles())
        if (Rigidbody* body = m.body.Get()) bones.push_back(&body->GetTransform());
    GameObject& root = ragdoll.GetGameObject();
    auto& skin = root.AddComponent<SkinnedMeshRenderer>();
    skin.sharedMesh = PuppetMeshBuilder::Build(bones, root.GetTransform(), look);
    for (Transform* b : bones) skin.bones.emplace_back(b);
    skin.SetSharedMaterials({PuppetMeshBuilder::MakeBodyMaterial(), PuppetMeshBuilder::MakeFaceMaterial()});
}

void BuildRagdollView() {
    // The three puppets must exist with their muscles before Dress runs, as it reads the bodies
    // from them; the pointers are dereferenced without a test.
    RagdollSandbox sandbox = BuildRagdollSandbox();
    // Blue keeps the default look; the other two change only the shirt, so the puppets can be told
    // apart.
    PuppetLook blue, red, green;
    red.shirt = {0.9f, 0.2f, 0.25f, 1};
    green.shirt = {0.2f, 0.75f, 0.3f, 1};
    Dress(*sandbox.standing, blue);
    Dress(*sandbox.limp, red);
    Dress(*sandbox.thrown, green);

    GameObject& floor = GameObject::Create("Floor");
    floor.AddComponent<MeshFilter>().mesh = PrimitiveMesh::Get(PrimitiveType::Plane);
    floor.GetTransform().SetLocalScale({3, 1, 3});
    floor.AddComponent<MeshRenderer>().SetMaterial(std::make_shared<Material>(Color{0.45f, 0.78f, 0.38f, 1}));

    GameObject& cam = GameObject::Create("Camera");
    cam.SetTag("MainCamera");
    // In front of the puppets (they face +Z), far enough back for all three.
    cam.GetTransform().SetPosition({0, 2.6f, 11.0f});
    // Comes after SetPosition, because the direction is worked out from where the camera stands:
    // 1.6 down over 11 units, a tilt of about 8 degrees.
    cam.GetTransform().LookAt(Vec3{0, 1.0f, 0});
    Camera& camera = cam.AddComponent<Camera>();
    camera.backgroundColor = {0.55f, 0.78f, 1.0f, 1};
    camera.rect = {0, 0.08f, 1, 1};
    camera.fieldOfView = 42;
    GameObject& sun = GameObject::Create("Sun");
    sun.GetTransform().SetEulerAngles({50, 200, 0}); // onto their faces
    sun.AddComponent<Light>();
    // A reference, so these writes change the current settings themselves. The fog has the
    // camera's background colour, which lets distant parts fade into the sky.
    RenderSettings& look = RenderSettings::Current();
    look.fog = true;
    look.fogColor = {0.55f, 0.78f, 1.0f, 1};
}

} // namespace

// Names must match exactly, including case. Nothing is built for an unknown one, and RunWindow
// then ends with exit code 2.
bool BuildSandbox(const std::string& name, const std::filesystem::path& builtInAssets) {
    if (name == "render") {
        BuildRenderSandbox();
        SamplePanelOptions panel;
        panel.assetRoot = builtInAssets;
        BuildSamplePanel(panel);
        return true;
    }
    if (name == "ragdoll") {
        BuildRagdollView();
        return true;
    }
    Log::Error("--sandbox ", name, ": no such sandbox (there are \"render\" and \"ragdoll\")");
    return false;
}

} // namespace wf::app
