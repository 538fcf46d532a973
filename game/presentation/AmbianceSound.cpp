/*
 * Plays one clip on one source at a volume decided by the stored sound switch. That volume is
 * worked out at start, before each play and whenever the settings event arrives while the
 * component is enabled.
 */
#include "game/presentation/AmbianceSound.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsData.h"

namespace wf {

void AmbianceSound::OnEnable() { GameEvents::AdjustTheSettings.Listen({this, &AmbianceSound::AdjustTheVolume}); }
void AmbianceSound::OnDisable() { GameEvents::AdjustTheSettings.Remove({this, &AmbianceSound::AdjustTheVolume}); }
void AmbianceSound::Start() { AdjustTheVolume(); }

void AmbianceSound::AdjustTheVolume() {
    // The switch is stored inverted, so 1 means off. Only the volume changes here, so a loop
    // silenced this way needs no new Play to be heard again.
    if (AudioSource* s = source.Get()) s->SetVolume(PrefsData::IsSoundOn.Get() != 1 ? initialVolume : 0.0f);
}

void AmbianceSound::PlayTheSound() {
    AudioSource* s = source.Get();
    if (!s) return;
    // Set before Play, so the clip does not start at an outdated volume.
    AdjustTheVolume();
    s->SetClip(clipToPlay.Shared());
    s->SetLoop(isLooping);
    s->Play();
}

void AmbianceSound::StopTheSound() {
    if (AudioSource* s = source.Get()) s->Stop();
}

} // namespace wf

WF_COMPONENT(wf::AmbianceSound) {
    t.Field("clipToPlay", &wf::AmbianceSound::clipToPlay);
    t.Field("source", &wf::AmbianceSound::source);
    t.Field("isLooping", &wf::AmbianceSound::isLooping);
    t.Field("initialVolume", &wf::AmbianceSound::initialVolume);
    t.Method("PlayTheSound", &wf::AmbianceSound::PlayTheSound);
    t.Method("StopTheSound", &wf::AmbianceSound::StopTheSound);
}
