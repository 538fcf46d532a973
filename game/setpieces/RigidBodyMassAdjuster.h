#pragma once
// Makes its body four times heavier, once, when the heavy-bodies mode is on
// (PrefsHandler::UseHeavyRb, fixed at loading).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class Rigidbody;

class RigidBodyMassAdjuster : public Component {
public:
    static constexpr float HeavyFactor = 4.0f;

    // Replaced, when created, by the body on this object.
    Ref<Rigidbody> rb;

    void Awake() override;
    void Start() override;
};

} // namespace wf
