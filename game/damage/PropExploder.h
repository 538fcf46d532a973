#pragma once
// A blast fired by designer-bound events, over the layers of addedMask only:
// it sets off every explodable there that is not yet exploded and shows its
// effect. No sound, no flag: every call blasts again.
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/LayerMask.h"

namespace wf {

class PropExploder : public Component {
public:
    // Designer-set.
    float destructionRadius = 0; // metres
    AssetRef<Prefab> explosionParticle; // optional
    LayerMask addedMask;

    void Explode();
};

} // namespace wf
