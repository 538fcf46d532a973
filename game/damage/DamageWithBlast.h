#pragma once
// A damager used up by its first kill: it kills like SimpleDamage, then
// blows itself up (effect under its own parent, "Explosion") and is gone.
#include "engine/assets/Prefab.h"
#include "engine/reflect/AssetRef.h"
#include "game/damage/SimpleDamage.h"

namespace wf {

class DamageWithBlast : public SimpleDamage {
public:
    // Designer-set. The blast effect.
    AssetRef<Prefab> destructionVfx;

    void Start() override;
    void KillMethod(DraggableProfile& draggableProfile) override;
    void Destroy();
};

} // namespace wf
