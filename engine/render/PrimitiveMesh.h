#pragma once
// The built-in low-poly shapes, in the sizes level designers know: a 1 m cube,
// a sphere of diameter 1 m, capsule and cylinder 2 m tall and 1 m wide along
// Y, a 10 m plane on XZ facing up, a 1 m quad on XY facing -Z (towards a
// camera that looks along +Z). Each call returns a shared, never-changing
// mesh; white vertex colours, so the material's colour shows as it is.
#include <memory>
#include <string_view>

#include "engine/render/Mesh.h"

namespace wf {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

class PrimitiveMesh {
public:
    static std::shared_ptr<const Mesh> Get(PrimitiveType type);
    // By name ("Cube" and "Box" alike); nullptr and a logged warning if unknown.
    static std::shared_ptr<const Mesh> Find(std::string_view name);
    static std::shared_ptr<Mesh> Make(PrimitiveType type);
};

} // namespace wf
