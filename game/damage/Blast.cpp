/*
 * Carries out the shared steps of a blast: collecting colliders in a sphere, pushing loose bodies,
 * spawning the effect and playing the sound. A caller sweeps first, sets off what it finds, then
 * passes the same list to Finish. Objects may vanish between the sweep and the push, so Push
 * checks every entry again. SelfDestruct is the shorter route, with no sweep and no push.
 */
#include "game/damage/Blast.h"

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/IExplodeable.h"
#include "game/damage/SpawnedEffect.h"
#include "game/presentation/AudioManager.h"

namespace wf {

std::vector<Ref<Collider>> Blast::Sweep(const Vec3& centre, float radius, uint32_t layerMask) {
    std::vector<Ref<Collider>> out;
    // The negated test also catches a NaN radius, which gives an empty list just as zero and
    // negative ones do.
    if (!(radius > 0)) return out;
    for (Collider* c : Physics::OverlapSphere(centre, radius, layerMask, QueryTriggerInteraction::Collide))
        out.emplace_back(c);
    return out;
}

void Blast::Push(const std::vector<Ref<Collider>>& swept, const Vec3& centre, float radius, float impulse,
                 float lift) {
    if (!(impulse > 0)) return;
    std::vector<Rigidbody*> pushed;
    for (const Ref<Collider>& ref : swept) {
        Collider* collider = ref.Get();
        if (!collider || !collider->GetGameObject().IsActiveInHierarchy()) continue;
        // What a blast sets off answers it in its own way (a puppet with its
        // kick, a prop with its own impulse); only plain bodies are pushed.
        if (FindOnTouched<IExplodeable>(collider)) continue;
        Rigidbody* body = collider->GetAttachedRigidbody();
        if (!body || body->isKinematic || !body->IsActiveAndEnabled()) continue;
        if (std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
        pushed.push_back(body);
        body->AddExplosionForce(impulse, centre, radius, lift, ForceMode::Impulse);
    }
}

GameObject* Blast::SpawnEffect(const AssetRef<Prefab>& effect, const Vec3& position, Transform* parent,
                               const GameObject& owner) {
    if (!effect) return nullptr;
    auto made = Instantiate(*effect, position, Quat(1, 0, 0, 0), parent);
    // A failed copy costs only the visuals: Finish and SelfDestruct ignore the result and go on to
    // the sound and the owner's deactivation.
    if (!made) {
        Log::Warning("'", owner.GetName(), "': its effect \"", effect.GetPath(), "\" could not be made: ",
                     made.Errors().empty() ? std::string("unknown error") : made.Errors().front());
        return nullptr;
    }
    GameObject* copy = made.Value();
    for (ParticleSystem* particles : copy->GetComponentsInChildren<ParticleSystem>()) particles->Play();
    // Whatever the effect asset holds, its copy does not outlive its show.
    if (!copy->GetComponent<SpawnedEffect>()) copy->AddComponent<SpawnedEffect>();
    return copy;
}

void Blast::Finish(GameObject& owner, const std::vector<Ref<Collider>>& swept, const Vec3& centre, float radius,
                   float impulse, float lift, const AssetRef<Prefab>& effect, const DesignerEvent& after,
                   bool stayActive) {
    Push(swept, centre, radius, impulse, lift);
    SpawnEffect(effect, centre, nullptr, owner);
    PlayExplosionSound();
    // The designer's calls run before the owner is hidden. If one of them switches the owner on,
    // the next line still hides it unless it is meant to stay.
    if (after.HasCalls()) after.Invoke();
    if (!stayActive) owner.SetActive(false);
}

void Blast::SelfDestruct(GameObject& owner, const AssetRef<Prefab>& effect) {
    Transform& at = owner.GetTransform();
    // The copy goes beside the owner, not under it, so deactivating the owner below does not hide
    // the effect with it.
    SpawnEffect(effect, at.GetPosition(), at.GetParent(), owner);
    PlayExplosionSound();
    owner.SetActive(false);
}

void Blast::PlayExplosionSound() {
    if (AudioManager::Instance) AudioManager::Instance->PlaySoundOneShot(ExplosionSound);
}

} // namespace wf
