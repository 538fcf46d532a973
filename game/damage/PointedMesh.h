#pragma once
// The sharp shapes of damagers, built once per shape for every object that
// shows one: a spike (a 1 m tall cone on a 1 m wide base, its tip up along
// +Y), a four-sided blade point, and a saw blade (a disc 1 m across in the XY
// plane, 0.1 m thick, with `teeth` hooked teeth). Sets the MeshFilter on its
// object when created, before anything draws it.
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace wf {

enum class PointedShape { Spike, Pyramid, SawBlade };

class PointedMesh : public Component {
public:
    // Designer-set.
    PointedShape shape = PointedShape::Spike;
    int teeth = 16; // saw blades only; 3..64

    void Awake() override;

    static std::shared_ptr<const Mesh> Get(PointedShape shape, int teeth);
};

} // namespace wf
