#pragma once
// A prop that a blast flings: at its first explosion its body turns loose
// and takes an impulse of explodingForce x ((its position - the blast's) +
// addingDirection). The offset is not normalised: farther props fly harder.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/IExplodeable.h"

namespace wf {

class Rigidbody;

class ExplodingProp : public Component, public IExplodeable {
public:
    // Designer-set. rb is replaced by the body on the prop's own object, when it has one.
    Ref<Rigidbody> rb;
    float explodingForce = 0; // newton-seconds per metre of offset
    Vec3 addingDirection{0.0f}; // metres, added to the offset before scaling

    void Awake() override;
    bool IsExploded() const override { return _isExploded; }
    void Explode(Transform* source) override;

private:
    bool _isExploded = false;
};

} // namespace wf
