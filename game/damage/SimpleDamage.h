#pragma once
// Spikes, saws, blades: kills a puppet part that touches it faster than
// velocityValue, or any part when the damager itself moves faster than that.
// Never used up.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/IDamage.h"
#include "game/damage/BodySpeed.h"

namespace wf {

class Rigidbody;

class SimpleDamage : public Component, public IDamage {
public:
    // Designer-set. Metres per second; a touch must be faster to kill.
    float velocityValue = 0;

    void Awake() override;
    void FixedUpdate() override;

    float GetKillingVelocity() const override { return velocityValue; }
    void KillMethod(DraggableProfile& draggableProfile) override;

protected:
    // The speed rule shared with DamageWithBlast (strictly faster kills).
    bool Kills(const DraggableProfile& part) const;

    Ref<Rigidbody> _rb; // its own body, when it has one
    BodySpeed _speed;
};

} // namespace wf
