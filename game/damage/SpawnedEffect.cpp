#include "game/damage/SpawnedEffect.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "game/damage/BlastFlash.h"

namespace wf {

bool SpawnedEffect::IsShowing() const {
    for (ParticleSystem* particles : GetGameObject().GetComponentsInChildren<ParticleSystem>())
        if (particles->IsAlive()) return true;
    for (BlastFlash* flash : GetGameObject().GetComponentsInChildren<BlastFlash>())
        if (flash->IsShowing()) return true;
    return false;
}

void SpawnedEffect::Update() {
    if (_destroying) return;
    _age += Time::DeltaTime();
    // The particles played before this first Update, so an effect that shows
    // nothing at all goes at once, not in a frame that never comes.
    if (IsShowing() && _age < maxLifetime) return;
    _destroying = true;
    Engine::Current().Destroy(GetGameObject());
}

} // namespace wf

WF_COMPONENT(wf::SpawnedEffect) { t.Field("maxLifetime", &wf::SpawnedEffect::maxLifetime); }
