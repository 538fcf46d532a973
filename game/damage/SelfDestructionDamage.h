#pragma once
// A mine: kills whatever puppet part touches it, however gently, then blows
// itself up (effect under its own parent, "Explosion") and is gone.
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/reflect/AssetRef.h"
#include "game/core/IDamage.h"

namespace wf {

class SelfDestructionDamage : public Component, public IDamage {
public:
    // Designer-set.
    AssetRef<Prefab> destructionVfx;
    float velocityValue = 0; // metres per second; reported only, it kills at any speed

    void Start() override;
    float GetKillingVelocity() const override { return velocityValue; }
    void KillMethod(DraggableProfile& draggableProfile) override;
};

} // namespace wf
