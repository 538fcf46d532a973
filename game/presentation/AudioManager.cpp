/*
 * Turns a sound name into a slot, loads the matching clip, copies the slot's settings onto its
 * source and plays it. Effects are refused while sound is off, whereas the music is started
 * regardless and silenced by volume alone. Start takes the first reading of the sound switch, and
 * the settings event refreshes it along with the music volume.
 */
#include "game/presentation/AudioManager.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/reflect/Reflect.h"
#include "game/core/Enums.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTrace.h"
#include "game/core/PrefsData.h"

namespace wf {

void AudioManager::Awake() { Instance = this; }

void AudioManager::OnDestroy() {
    // A newer manager may have claimed Instance in its own Awake; the check keeps this one's
    // destruction from clearing that claim.
    if (Instance == this) Instance = nullptr;
}

void AudioManager::OnEnable() { GameEvents::AdjustTheSettings.Listen({this, &AudioManager::AdjustTheMusic}); }
void AudioManager::OnDisable() { GameEvents::AdjustTheSettings.Remove({this, &AudioManager::AdjustTheMusic}); }

void AudioManager::Start() {
    _isMuted = SoundIsOff();
    if (playBg) PlayBgSound(Constant::BgMusic);
}

bool AudioManager::SoundIsOff() { return PrefsData::IsSoundOn.Get() == 1; }

// A linear scan in which the first match wins, so a second slot with the same name is never
// reached. The pointer refers into the vector and must not be kept across a change to `sounds`.
AudioManager::Sounds* AudioManager::FindSlot(const std::string& name) {
    for (Sounds& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

std::shared_ptr<AudioClip> AudioManager::LoadAudioClip(const std::string& clipName) {
    auto clip = Resources::Load<AudioClip>("Sounds/" + clipName);
    // A clip that cannot be loaded is logged and comes back as null.
    if (!clip) {
        Log::Error("No Clip Found In Resources");
        return nullptr;
    }
    return clip.Value();
}

void AudioManager::PlaySound(const std::string& sound) {
    // Either the cached flag or the stored switch is enough to refuse the sound.
    if (_isMuted || SoundIsOff()) return;
    Sounds* slot = FindSlot(sound);
    if (!slot) return;
    std::string clipName = sound;
    // Random clips are numbered from 0: a slot "hit" with a count of 3 asks for hit_0, hit_1 or
    // hit_2. With a count of 0 the plain name is used.
    if (slot->useRandomClip && slot->randomClipsCount > 0)
        clipName.append(1, '_').append(std::to_string(Random::Range(0, slot->randomClipsCount)));
    GameTrace::Sound(clipName);
    std::shared_ptr<AudioClip> clip = LoadAudioClip(clipName);
    AudioSource* source = slot->source.Get();
    if (!source) return;
    source->loop = slot->loop;
    source->SetClip(clip);
    source->SetVolume(slot->volume);
    source->SetPitch(slot->pitch);
    // Restarts a source that was playing, with the new clip.
    source->Stop();
    source->Play();
}

void AudioManager::PlayOneShotSlot(const std::string& sound, const Vec3* position) {
    if (_isMuted || SoundIsOff()) return;
    Sounds* slot = FindSlot(sound);
    if (!slot) return;
    std::shared_ptr<AudioClip> clip = LoadAudioClip(sound);
    AudioSource* source = slot->source.Get();
    // A busy source drops the request instead of restarting, so rapid repeats do not cut each
    // other off. The trace comes after this test, so dropped requests are not recorded.
    if (!source || source->IsPlaying()) return;
    GameTrace::Sound(sound);
    source->loop = slot->loop;
    source->SetClip(clip);
    source->SetVolume(slot->volume);
    // Moved before Play so the sound starts from the right place. Nothing moves the source back,
    // so a later call without a position leaves it there.
    if (position) source->GetTransform().SetPosition(*position);
    source->SetPitch(slot->pitch);
    source->Play();
}

void AudioManager::PlaySoundOneShot(const std::string& sound) { PlayOneShotSlot(sound, nullptr); }

void AudioManager::PlaySoundOneShotAt(const std::string& sound, const Vec3& position) {
    PlayOneShotSlot(sound, &position);
}

void AudioManager::PlaySound(const std::shared_ptr<AudioClip>& clip, float volume) {
    if (_isMuted || SoundIsOff()) return;
    AudioSource* source = welaSource.Get();
    if (!source) return;
    source->SetClip(clip);
    source->SetVolume(volume);
    // Play is issued only on an idle source; on a busy one the call just replaces the clip and
    // volume.
    if (!source->IsPlaying()) source->Play();
}

void AudioManager::PlayBgSound(const std::string& name) {
    std::shared_ptr<AudioClip> clip = LoadAudioClip(name);
    Sounds* slot = FindSlot(name);
    if (!slot || !slot->source) {
        Log::Warning(GetGameObject().GetName(), ": AudioManager: no sound slot named \"", name, "\" for the music");
        return;
    }
    AudioSource* source = slot->source.Get();
    GameTrace::Sound(name);
    source->loop = slot->loop;
    source->SetClip(clip);
    // Music that is switched off still starts, at volume 0, so that AdjustTheMusic can bring it
    // back by raising the volume.
    source->SetVolume(PrefsData::IsMusicOn.Get() != 1 ? slot->volume : 0.0f);
    source->SetPitch(slot->pitch);
    source->Play();
}

void AudioManager::AdjustTheMusic() {
    // The effects' mute flag is refreshed here too, ahead of the early return, so it stays current
    // even when there is no music slot.
    _isMuted = SoundIsOff();
    Sounds* slot = FindSlot(Constant::BgMusic);
    if (!slot || !slot->source) return;
    // The music never stops; switched off it goes on at volume 0.
    slot->source->SetVolume(PrefsData::IsMusicOn.Get() != 1 ? slot->volume : 0.0f);
}

} // namespace wf

WF_RECORD(wf::AudioManager::Sounds) {
    t.Field("name", &wf::AudioManager::Sounds::name);
    t.Field("source", &wf::AudioManager::Sounds::source);
    t.Field("volume", &wf::AudioManager::Sounds::volume);
    t.Field("pitch", &wf::AudioManager::Sounds::pitch);
    t.Field("loop", &wf::AudioManager::Sounds::loop);
    t.Field("useRandomClip", &wf::AudioManager::Sounds::useRandomClip);
    t.Field("randomClipsCount", &wf::AudioManager::Sounds::randomClipsCount);
}

WF_COMPONENT(wf::AudioManager) {
    t.Field("playBg", &wf::AudioManager::playBg);
    t.Field("welaSource", &wf::AudioManager::welaSource);
    t.Field("sounds", &wf::AudioManager::sounds);
    t.Method("AdjustTheMusic", &wf::AudioManager::AdjustTheMusic);
}
