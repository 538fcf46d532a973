/*
 * Turns collision callbacks into one-shot sounds: a hit has to pass the speed threshold first and
 * the cooldown second.
 */
#include "game/props/ImpactSound.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/Reflect.h"
#include "game/presentation/AudioManager.h"

namespace wf {

void ImpactSound::OnCollisionEnter(const Collision& collision) {
    if (sound.empty() || !AudioManager::Instance) return;
    if (glm::length(collision.GetRelativeVelocity()) < minimumSpeed) return;
    // Real time: slow motion must not turn one bounce into a drum roll.
    const double now = Time::UnscaledTime();
    // Only a hit that plays restarts the rest. With 0.15 s, a hit 0.10 s after the last sound is
    // dropped and one at 0.16 s plays.
    if (now - _lastPlayed < cooldown) return;
    _lastPlayed = now;
    const std::vector<ContactPoint>& contacts = collision.GetContacts();
    // Without reported contacts the object's own position stands in.
    const Vec3 at = contacts.empty() ? GetTransform().GetPosition() : contacts.front().point;
    AudioManager::Instance->PlaySoundOneShotAt(sound, at);
}

} // namespace wf

WF_COMPONENT(wf::ImpactSound) {
    t.Field("sound", &wf::ImpactSound::sound);
    t.Field("minimumSpeed", &wf::ImpactSound::minimumSpeed);
    t.Field("cooldown", &wf::ImpactSound::cooldown);
}
