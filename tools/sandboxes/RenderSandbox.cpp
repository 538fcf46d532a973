/*
 * Builds the scene top to bottom in one call: fog and ambient light, camera, sun, props through a
 * shared helper, then puppet, web and sparks. The puppet must be turned and posed before the web
 * is laid, because the web's end is read from the arm's transforms. The result holds plain
 * pointers to components of the created objects and owns none of them.
 */
#include "tools/sandboxes/RenderSandbox.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/ProceduralTexture.h"
#include "game/puppets/PuppetMeshBuilder.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace wf {
namespace {

// Each call makes a new material named after the prop, so recolouring one prop leaves the others
// as they are.
MeshRenderer& Prop(const char* name, PrimitiveType type, const Vec3& position, const Vec3& scale, Color color,
                   const Vec3& euler = Vec3(0)) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetLocalPosition(position);
    go.GetTransform().SetLocalScale(scale);
    go.GetTransform().SetLocalEulerAngles(euler);
    go.AddComponent<MeshFilter>().mesh = PrimitiveMesh::Get(type);
    MeshRenderer& r = go.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(std::make_shared<Material>(color, name));
    return r;
}

} // namespace

RenderSandbox BuildRenderSandbox() {
    RenderSandbox out;
    const Color sky(0.42f, 0.78f, 0.98f, 1), fog(0.62f, 0.86f, 0.98f, 1), ground(0.36f, 0.82f, 0.36f, 1);

    // These go into the current render settings, not into an object of the scene, and nothing here
    // puts the former values back.
    RenderSettings& settings = RenderSettings::Current();
    settings.fog = true;
    settings.fogMode = FogMode::Linear;
    settings.fogColor = fog;
    // Linear fog grows from none at 8 to full at 40. The far tower at z 30 is about 36.5 from the
    // camera at z -6.5, so it is (36.5 - 8) / 32, nearly nine tenths, fog.
    settings.fogStartDistance = 8;
    settings.fogEndDistance = 40;
    settings.ambientLight = Color(0.5f, 0.52f, 0.6f, 1);

    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition({0, 2.4f, -6.5f});
    cam.GetTransform().SetEulerAngles({10, 0, 0});
    Camera& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = 50;
    camera.backgroundColor = sky;
    camera.rect = {0, 0.08f, 1, 1};
    // Clears bit 12 alone: this camera skips layer 12 and keeps the rest of its default mask.
    camera.cullingMask &= ~(1u << 12);
    out.camera = &camera;

    GameObject& sun = GameObject::Create("Sun");
    sun.GetTransform().SetEulerAngles({50, -30, 0});
    Light& light = sun.AddComponent<Light>();
    light.color = Color(1, 0.97f, 0.9f, 1);
    light.intensity = 0.75f;

    Prop("Ground", PrimitiveType::Plane, {0, 0, 10}, {4, 1, 6}, ground);
    // A prop's y goes with its y scale to rest it on the ground at 0: half the scale for the boxes
    // and the ball (0.8 gives 0.4), the whole scale for the cylinder and the capsule (0.55 gives
    // 0.55). Change both together.
    Prop("Crate", PrimitiveType::Box, {-1.6f, 0.4f, 1.0f}, {0.8f, 0.8f, 0.8f}, Color(0.98f, 0.6f, 0.12f, 1), {0, 20, 0});
    Prop("Barrel", PrimitiveType::Cylinder, {1.7f, 0.55f, 1.6f}, {0.7f, 0.55f, 0.7f}, Color(0.9f, 0.15f, 0.2f, 1));
    Prop("Ball", PrimitiveType::Sphere, {1.0f, 0.3f, -0.4f}, {0.6f, 0.6f, 0.6f}, Color(1, 0.85f, 0.1f, 1));
    Prop("Pillar", PrimitiveType::Capsule, {-2.6f, 1.0f, 6.0f}, {0.8f, 1.0f, 0.8f}, Color(0.6f, 0.35f, 0.9f, 1));
    Prop("Far Tower", PrimitiveType::Box, {3.5f, 3.0f, 30.0f}, {3, 6, 3}, Color(0.85f, 0.3f, 0.6f, 1), {0, 35, 0});

    GameObject& puppet = GameObject::Create("Puppet");
    // Faces the camera: the puppet's front is its +Z.
    puppet.GetTransform().SetEulerAngles({0, 180, 0});
    SkinnedMeshRenderer& body = PuppetMeshBuilder::CreatePuppet(puppet);
    body.SetBlendShapeWeight("Happy", 100);
    // A little life in the pose: one arm up towards the web.
    if (Transform* arm = puppet.GetTransform().Find("pelvis/spine/chest/upperArmLeft")) arm->SetLocalEulerAngles({0, 0, -130});
    // An arm whose path is not found is skipped and keeps the pose it was built with.
    if (Transform* arm = puppet.GetTransform().Find("pelvis/spine/chest/upperArmRight")) arm->SetLocalEulerAngles({0, 0, 20});
    out.puppet = &body;

    GameObject& web = GameObject::Create("Web");
    LineRenderer& line = web.AddComponent<LineRenderer>();
    line.textureMode = LineTextureMode::Tile;
    line.SetWidth(0.09f, 0.06f);
    Material& webMat = line.GetMaterial();
    webMat.mainTexture = ProceduralTexture::WebStrand();
    webMat.textureScale = {2, 1};
    // From below the screen's bottom edge (the player's arm) up to the raised hand.
    const Vec3 from(0.3f, 0.6f, -4.0f);
    // Stands only when the shoulder or elbow is not found. Otherwise the end is put 0.3 beyond the
    // elbow, along the direction from shoulder to elbow, so those two must not coincide.
    Vec3 to(0.95f, 2.2f, 0.0f);
    const Transform* shoulder = puppet.GetTransform().Find("pelvis/spine/chest/upperArmLeft");
    if (const Transform* elbow = shoulder ? shoulder->Find("lowerArmLeft") : nullptr)
        to = elbow->GetPosition() + glm::normalize(elbow->GetPosition() - shoulder->GetPosition()) * 0.3f; // the hand
    std::vector<Vec3> points;
    // Ten points make nine equal steps, so t is exactly 0 at the first and 1 at the last, and the
    // line meets both ends.
    for (int i = 0; i < 10; ++i) {
        const float t = i / 9.0f;
        // The added height is 0 at both ends and largest near the middle, where 0.5 * 0.5 * 0.5 =
        // 0.125, so the line bows slightly upward.
        points.push_back(glm::mix(from, to, t) + Vec3(0, 0.5f * t * (1 - t), 0));
    }
    line.SetPositions(points);
    out.web = &line;

    GameObject& fx = GameObject::Create("Sparks");
    // Just above the crate, whose top is at 0.8 with the same x and z.
    fx.GetTransform().SetPosition({-1.6f, 0.85f, 1.0f});
    // Turns the object's +Z to point straight up.
    fx.GetTransform().SetEulerAngles({-90, 0, 0});
    ParticleSystem& sparks = fx.AddComponent<ParticleSystem>();
    sparks.looping = true;
    sparks.duration = 0.8f;
    sparks.burstCount = 24;
    sparks.startSpeed = 2.5f;
    sparks.startSize = 0.12f;
    // Shorter than the 0.8 loop, so one burst has died out before the next begins.
    sparks.startLifetime = 0.7f;
    sparks.gravityModifier = 0.4f;
    sparks.shapeAngle = 35;
    sparks.startColor = Color(1, 0.95f, 0.4f, 1);
    sparks.endColor = Color(1, 0.35f, 0.1f, 0);
    sparks.simulationSpace = ParticleSimulationSpace::World;
    out.sparks = &sparks;
    return out;
}

} // namespace wf
