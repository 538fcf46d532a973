/*
 * Registers the listener with the audio system while enabled and removes it on disable.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace wf {

void AudioListener::OnEnable() { AudioSystem::Get().Register(*this); }

void AudioListener::OnDisable() { AudioSystem::Get().Unregister(*this); }

} // namespace wf
