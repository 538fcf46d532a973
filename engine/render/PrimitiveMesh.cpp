/*
 * Builds the basic shapes from sphere bands, quads, boxes and prisms fed to a MeshBuilder. Make
 * builds a new mesh on each call, while Get hands out one shared set and Find maps a name to Get.
 * The capsule's wall uses the same side angles as its caps, so their edges meet.
 */
#include "engine/render/PrimitiveMesh.h"

#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"

namespace wf {
namespace {

constexpr int RoundSides = 12;
constexpr int SphereRings = 8;

// A ring of latitude `lat` (radians from the equator) on a sphere of radius r
// around c, stretched up by yOffset.
Vec3 SpherePoint(const Vec3& c, float r, float lat, float lon) {
    // Latitude -pi/2 is the bottom pole and pi/2 the top one; longitude turns from +X towards +Z.
    return c + Vec3(std::cos(lat) * std::cos(lon) * r, std::sin(lat) * r, std::cos(lat) * std::sin(lon) * r);
}

// Rings from latA to latB (radians) of a sphere of radius r around c.
void AddSphereBand(MeshBuilder& b, const Vec3& c, float r, float latA, float latB, int rings, float v0, float v1) {
    for (int ring = 0; ring < rings; ++ring) {
        // The sphere's 8 rings over 180 degrees are 22.5 degrees each. A ring's end latitude comes
        // from the same formula as the next ring's start, so no gap opens between them.
        const float la = latA + (latB - latA) * ring / rings, lb = latA + (latB - latA) * (ring + 1) / rings;
        const float va = v0 + (v1 - v0) * ring / rings, vb = v0 + (v1 - v0) * (ring + 1) / rings;
        for (int s = 0; s < RoundSides; ++s) {
            const float oa = 2 * math::Pi * s / RoundSides, ob = 2 * math::Pi * (s + 1) / RoundSides;
            const float ua = static_cast<float>(s) / RoundSides, ub = static_cast<float>(s + 1) / RoundSides;
            const Vec3 p0 = SpherePoint(c, r, la, oa), p1 = SpherePoint(c, r, la, ob);
            const Vec3 p2 = SpherePoint(c, r, lb, ob), p3 = SpherePoint(c, r, lb, oa);
            // From the centre to the middle of the patch, so it points outwards.
            const Vec3 facing = (p0 + p1 + p2 + p3) * 0.25f - c;
            // At a pole one edge of the patch shrinks to a point, so a triangle takes the quad's
            // place. The float cosine of pi/2 is not exactly zero, hence the tolerance.
            if (glm::length(p0 - p1) < 1e-6f) b.AddTriangle(p0, p2, p3, facing, {ua, va}, {ub, vb}, {ua, vb});
            else if (glm::length(p2 - p3) < 1e-6f) b.AddTriangle(p0, p1, p2, facing, {ua, va}, {ub, va}, {ub, vb});
            else b.AddQuad(p0, p1, p2, p3, facing, {ua, va}, {ub, va}, {ub, vb}, {ua, vb});
        }
    }
}

std::shared_ptr<Mesh> MakeBox() {
    MeshBuilder b;
    b.AddBox({0, 0, 0}, {1, 1, 1});
    return b.Build("Cube");
}

std::shared_ptr<Mesh> MakeSphere() {
    MeshBuilder b;
    AddSphereBand(b, {0, 0, 0}, 0.5f, -math::Pi / 2, math::Pi / 2, SphereRings, 0, 1);
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> MakeCapsule() {
    MeshBuilder b;
    // Half spheres of radius 0.5 centred at y 0.5 and -0.5 reach y 1 and -1. The caps take the
    // outer quarters of v and the wall the middle half.
    AddSphereBand(b, {0, 0.5f, 0}, 0.5f, 0, math::Pi / 2, SphereRings / 2, 0.75f, 1);
    AddSphereBand(b, {0, -0.5f, 0}, 0.5f, -math::Pi / 2, 0, SphereRings / 2, 0, 0.25f);
    for (int s = 0; s < RoundSides; ++s) {
        const float oa = 2 * math::Pi * s / RoundSides, ob = 2 * math::Pi * (s + 1) / RoundSides;
        const Vec3 a(std::cos(oa) * 0.5f, -0.5f, std::sin(oa) * 0.5f), c(std::cos(ob) * 0.5f, -0.5f, std::sin(ob) * 0.5f);
        const float ua = static_cast<float>(s) / RoundSides, ub = static_cast<float>(s + 1) / RoundSides;
        // Both a and c lie at y -0.5, so subtracting (0, -0.5, 0) lifts their midpoint to y 0 and
        // leaves a level, outward direction.
        b.AddQuad(a, c, c + Vec3(0, 1, 0), a + Vec3(0, 1, 0), (a + c) * 0.5f - Vec3(0, -0.5f, 0), {ua, 0.25f}, {ub, 0.25f},
                  {ub, 0.75f}, {ua, 0.75f});
    }
    return b.Build("Capsule");
}

std::shared_ptr<Mesh> MakeCylinder() {
    MeshBuilder b;
    b.AddPrism({0, -1, 0}, {0, 1, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, RoundSides);
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> MakePlane() {
    MeshBuilder b;
    b.AddQuad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1});
    return b.Build("Plane");
}

std::shared_ptr<Mesh> MakeQuad() {
    MeshBuilder b;
    b.AddQuad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 0}, {1, 0}, {1, 1},
              {0, 1});
    return b.Build("Quad");
}

} // namespace

std::shared_ptr<Mesh> PrimitiveMesh::Make(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Box: return MakeBox();
    case PrimitiveType::Sphere: return MakeSphere();
    case PrimitiveType::Capsule: return MakeCapsule();
    case PrimitiveType::Cylinder: return MakeCylinder();
    case PrimitiveType::Plane: return MakePlane();
    case PrimitiveType::Quad: return MakeQuad();
    }
    // Reached just by a value outside the enum, since each listed type returns above.
    return MakeBox();
}

std::shared_ptr<const Mesh> PrimitiveMesh::Get(PrimitiveType type) {
    // Built once per process; shared meshes are never written, so every engine may use them.
    static const std::array<std::shared_ptr<const Mesh>, 6> meshes = {
        Make(PrimitiveType::Box),      Make(PrimitiveType::Sphere), Make(PrimitiveType::Capsule),
        Make(PrimitiveType::Cylinder), Make(PrimitiveType::Plane),  Make(PrimitiveType::Quad)};
    // Indexed by the enum's value, so the array must keep the order in which PrimitiveType
    // declares its values, and a new type needs an entry there.
    return meshes[static_cast<size_t>(type)];
}

std::shared_ptr<const Mesh> PrimitiveMesh::Find(std::string_view name) {
    if (name == "Cube" || name == "Box") return Get(PrimitiveType::Box);
    if (name == "Sphere") return Get(PrimitiveType::Sphere);
    if (name == "Capsule") return Get(PrimitiveType::Capsule);
    if (name == "Cylinder") return Get(PrimitiveType::Cylinder);
    if (name == "Plane") return Get(PrimitiveType::Plane);
    if (name == "Quad") return Get(PrimitiveType::Quad);
    Log::Warning("no primitive mesh named \"", name, "\"");
    return nullptr;
}

} // namespace wf
