// Level-data registration of the render module's components and assets, one
// block per type, so scenes and levels can place cameras, lights, meshes,
// lines, particles and sprites, and name shared materials by path.
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace wf;

// Each pair ties the spelling used in level data to an enumerator. Only the string is the data's
// side of it, so an enumerator can be renamed in C++ without touching levels, while changing a
// string breaks the levels that use it.
WF_ENUM(CameraClearFlags) {
    t.Value("SolidColor", CameraClearFlags::SolidColor);
    t.Value("DepthOnly", CameraClearFlags::DepthOnly);
    t.Value("Nothing", CameraClearFlags::Nothing);
}
WF_ENUM(BlendMode) {
    t.Value("Opaque", BlendMode::Opaque);
    t.Value("Transparent", BlendMode::Transparent);
    t.Value("Additive", BlendMode::Additive);
}
// These are the names MeshFilter's "primitive" field takes.
WF_ENUM(PrimitiveType) {
    t.Value("Box", PrimitiveType::Box);
    t.Value("Sphere", PrimitiveType::Sphere);
    t.Value("Capsule", PrimitiveType::Capsule);
    t.Value("Cylinder", PrimitiveType::Cylinder);
    t.Value("Plane", PrimitiveType::Plane);
    t.Value("Quad", PrimitiveType::Quad);
}
// The mode decides which SceneRenderSettings fields count: Linear goes by fogStartDistance and
// fogEndDistance, the two exponential modes by fogDensity.
WF_ENUM(FogMode) {
    t.Value("Linear", FogMode::Linear);
    t.Value("Exponential", FogMode::Exponential);
    t.Value("ExponentialSquared", FogMode::ExponentialSquared);
}
WF_ENUM(LineTextureMode) {
    t.Value("Stretch", LineTextureMode::Stretch);
    t.Value("Tile", LineTextureMode::Tile);
}
WF_ENUM(ParticleSimulationSpace) {
    t.Value("Local", ParticleSimulationSpace::Local);
    t.Value("World", ParticleSimulationSpace::World);
}

// A plain value without an object of its own, registered so that Camera's "rect" field can be
// written as a nested group of four numbers.
WF_RECORD(CameraRect) {
    t.Field("x", &CameraRect::x);
    t.Field("y", &CameraRect::y);
    t.Field("width", &CameraRect::width);
    t.Field("height", &CameraRect::height);
}

// Renderers refer to these through their "materials" lists, which hold AssetRef<Material>.
// Renderer::Awake takes the shared instance from each reference, so editing one in place can show
// on other renderers; Renderer::GetMaterial makes a private copy instead.
WF_DATA_ASSET(Material) {
    t.Field("color", &Material::color);
    t.Field("texture", &Material::texture);
    t.Field("textureOffset", &Material::textureOffset);
    t.Field("textureScale", &Material::textureScale);
    t.Field("blendMode", &Material::blendMode);
    t.Field("useVertexColors", &Material::useVertexColors);
    t.Field("lit", &Material::lit);
    t.Field("fog", &Material::fog);
    t.Field("name", &Material::name);
}

WF_COMPONENT(Camera) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("rect", &Camera::rect);
    t.Field("cullingMask", &Camera::cullingMask);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("clearFlags", &Camera::clearFlags);
    // Cameras with equal depth draw in the order they were enabled, so data that relies on one
    // camera drawing over another should give them different depths.
    t.Field("depth", &Camera::depth);
}

// SceneRenderSettings::Awake copies these into the engine's RenderSettings, so they must be filled
// in before the object wakes. The start and end distances are accepted or refused as a pair:
// setting only a start of 400 against the default end of 300 leaves both unused.
WF_COMPONENT(SceneRenderSettings) {
    t.Field("fogMode", &SceneRenderSettings::fogMode);
    t.Field("fogStartDistance", &SceneRenderSettings::fogStartDistance);
    t.Field("fogEndDistance", &SceneRenderSettings::fogEndDistance);
    t.Field("fogDensity", &SceneRenderSettings::fogDensity);
    t.Field("ambientLight", &SceneRenderSettings::ambientLight);
}

WF_COMPONENT(Light) {
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
}

WF_COMPONENT(MeshFilter) { t.Field("primitive", &MeshFilter::primitive); }

// The field is the one declared in Renderer, which the other renderer blocks below register as
// well. An empty list is fine: Awake then leaves the slots alone, and empty slots draw with the
// default material.
WF_COMPONENT(MeshRenderer) { t.Field("materials", &MeshRenderer::materials); }

WF_COMPONENT(SkinnedMeshRenderer) {
    t.Field("materials", &SkinnedMeshRenderer::materials);
    // Order matters: entry b is paired with the mesh's bind pose b, and the vertices' bone indices
    // count along the same list. The mesh and the blend shape weights are not registered in this
    // block.
    t.Field("bones", &SkinnedMeshRenderer::bones);
}

WF_COMPONENT(LineRenderer) {
    t.Field("materials", &LineRenderer::materials);
    t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.Field("startWidth", &LineRenderer::startWidth);
    t.Field("endWidth", &LineRenderer::endWidth);
    t.Field("startColor", &LineRenderer::startColor);
    t.Field("endColor", &LineRenderer::endColor);
    t.Field("textureMode", &LineRenderer::textureMode);
    t.Field("loop", &LineRenderer::loop);
}

WF_COMPONENT(ParticleSystem) {
    t.Field("materials", &ParticleSystem::materials);
    t.Field("duration", &ParticleSystem::duration);
    t.Field("looping", &ParticleSystem::looping);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("burstCount", &ParticleSystem::burstCount);
    t.Field("rateOverTime", &ParticleSystem::rateOverTime);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("endSizeScale", &ParticleSystem::endSizeScale);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("endColor", &ParticleSystem::endColor);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("shapeAngle", &ParticleSystem::shapeAngle);
    t.Field("shapeRadius", &ParticleSystem::shapeRadius);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("simulationSpace", &ParticleSystem::simulationSpace);
    // The one method registered here; everything else in these blocks is a value.
    t.Method("Play", &ParticleSystem::Play);
}

WF_COMPONENT(SpriteRenderer) {
    t.Field("materials", &SpriteRenderer::materials);
    t.Field("sprite", &SpriteRenderer::sprite);
    t.Field("color", &SpriteRenderer::color);
    t.Field("size", &SpriteRenderer::size);
    t.Field("flipX", &SpriteRenderer::flipX);
    t.Field("flipY", &SpriteRenderer::flipY);
}
