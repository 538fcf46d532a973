#pragma once
// Which mesh an object shows; a MeshRenderer on the same object draws it.
// Meshes are shared and read-only here: many objects may show one mesh.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/Mesh.h"

namespace wf {

class MeshFilter final : public Component {
public:
    std::shared_ptr<const Mesh> mesh;
    // Designer-set: the primitive a filter made from level data shows (it
    // has no mesh of its own when created).
    PrimitiveType primitive = PrimitiveType::Box;
    void Awake() override {
        if (!mesh) mesh = PrimitiveMesh::Get(primitive);
    }

    const std::shared_ptr<const Mesh>& GetMesh() const { return mesh; }
    void SetMesh(std::shared_ptr<const Mesh> m) { mesh = std::move(m); }
};

} // namespace wf
