/*
 * Builds pointed meshes in code and shares them through a static cache keyed by shape and tooth
 * count. Awake makes sure the object has a MeshFilter and gives it the cached mesh, so objects
 * with the same settings show one mesh, handed out as const. A new shape needs an enum value, a
 * case in Get and an entry in the enum registration.
 */
#include "game/damage/PointedMesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"

namespace wf {
namespace {

std::shared_ptr<Mesh> MakeSawBlade(int teeth) {
    MeshBuilder b;
    constexpr float Outer = 0.5f, Root = 0.4f, Half = 0.05f;
    // Each tooth rises from its root to a tip a little ahead of it: the hook
    // shows which way the blade cuts.
    std::vector<Vec3> rim;
    for (int i = 0; i < teeth; ++i) {
        // With 16 teeth each step spans 22.5 degrees: tooth 0 has its root at 0 and its tip at 18,
        // which leaves a steep 4.5-degree drop to the next root.
        const float a0 = 2 * math::Pi * i / teeth, a1 = 2 * math::Pi * (i + 0.8f) / teeth;
        rim.emplace_back(std::cos(a0) * Root, std::sin(a0) * Root, 0);
        rim.emplace_back(std::cos(a1) * Outer, std::sin(a1) * Outer, 0);
    }
    const Vec3 front(0, 0, -Half), back(0, 0, Half);
    for (size_t i = 0; i < rim.size(); ++i) {
        const Vec3& p = rim[i];
        // The modulo joins the last tip to the first root and closes the rim.
        const Vec3& q = rim[(i + 1) % rim.size()];
        b.AddTriangle(front, p + front, q + front, {0, 0, -1});
        b.AddTriangle(back, q + back, p + back, {0, 0, 1});
        // The blade is centred on the origin, so the midpoint of a rim edge also serves as its
        // outward direction.
        const Vec3 out = (p + q) * 0.5f;
        b.AddQuad(p + front, q + front, q + back, p + back, out);
    }
    // A hub, so the blade reads as mounted.
    b.AddPrism({0, 0, -Half * 1.6f}, {0, 0, Half * 1.6f}, {0.09f, 0.09f}, {0.09f, 0.09f}, 8);
    return b.Build("SawBlade");
}

std::shared_ptr<Mesh> MakePoint(int sides, const char* name) {
    MeshBuilder b;
    // Shrinking the top to zero width turns the prism into a cone-like spike with 10 sides or a
    // pyramid with 4.
    b.AddPrism({0, 0, 0}, {0, 1, 0}, {0.5f, 0.5f}, {0.0f, 0.0f}, sides, sides == 4 ? math::Pi / 4 : 0.0f);
    return b.Build(name);
}

} // namespace

std::shared_ptr<const Mesh> PointedMesh::Get(PointedShape shape, int teeth) {
    // Clamped before the key is made, so requests for 1 and for 3 teeth share one blade.
    teeth = std::clamp(teeth, 3, 64);
    // Built on the game thread only; a few shapes for the whole run.
    static std::map<std::pair<int, int>, std::shared_ptr<const Mesh>> built;
    // Teeth count only for saw blades; other shapes use 0, so spikes set to 16 and 20 teeth share
    // a mesh.
    const auto key = std::make_pair(static_cast<int>(shape), shape == PointedShape::SawBlade ? teeth : 0);
    auto it = built.find(key);
    if (it != built.end()) return it->second;
    std::shared_ptr<const Mesh> mesh;
    switch (shape) {
    case PointedShape::Spike: mesh = MakePoint(10, "Spike"); break;
    case PointedShape::Pyramid: mesh = MakePoint(4, "Pyramid"); break;
    case PointedShape::SawBlade: mesh = MakeSawBlade(teeth); break;
    }
    built.emplace(key, mesh);
    return mesh;
}

void PointedMesh::Awake() {
    MeshFilter* filter = GetGameObject().GetComponent<MeshFilter>();
    if (!filter) filter = &GetGameObject().AddComponent<MeshFilter>();
    filter->SetMesh(Get(shape, teeth));
}

} // namespace wf

WF_ENUM(wf::PointedShape) {
    t.Value("Spike", wf::PointedShape::Spike);
    t.Value("Pyramid", wf::PointedShape::Pyramid);
    t.Value("SawBlade", wf::PointedShape::SawBlade);
}

WF_COMPONENT(wf::PointedMesh) {
    t.Field("shape", &wf::PointedMesh::shape);
    t.Field("teeth", &wf::PointedMesh::teeth);
}
