/*
 * Drives backend voices for a component: one lasting voice, made when first needed, and a further
 * voice for each one-shot. Public calls act on the voices at once, while PushParams compares
 * freshly computed parameters with those last sent and passes on only changes. Pauses made by the
 * application are flagged apart from the game's own, so its return wakes only what it paused.
 * Voice ids belong to one backend, so DropVoices must clear them there before RestoreVoice makes a
 * voice in the next.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace wf {

AudioSource::~AudioSource() { ReleaseVoices(); }

AudioBackend* AudioSource::Backend() const {
    // Looks the system up without creating it, so a source freed late gets null instead of
    // bringing up a new audio system.
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    AudioSystem* system = engine->FindSystem<AudioSystem>();
    return system ? &system->GetBackend() : nullptr;
}

bool AudioSource::EnsureVoice() {
    if (_voice) return true;
    AudioBackend* backend = Backend();
    if (!backend) return false;
    _voice = backend->CreateVoice();
    if (!_voice) {
        // The flag is shared with PlayOneShot, so a source warns once in all, though each later
        // Play tries again for a voice.
        if (!_warnedNoVoice) {
            _warnedNoVoice = true;
            Log::Warning("audio: no free voice for the source on '", GetGameObject().GetName(), "'; it stays silent");
        }
        return false;
    }
    // A new voice has neither clip nor parameters; forgetting what the previous one was given
    // forces both to be sent again.
    _attached.reset();
    _pushedOnce = false;
    return true;
}

void AudioSource::AttachClipIfChanged() {
    // SetClip stops the voice, so it must be called only when the clip really differs, or every
    // frame's PushParams would cut the sound off.
    if (!_voice || _attached == clip) return;
    _attached = clip;
    Backend()->SetClip(_voice, _attached);
}

void AudioSource::ReleaseVoices() {
    // Disabling, destruction and the destructor all lead here; later calls find nothing left and
    // return before asking for a backend.
    if (!_voice && _oneShots.empty()) return;
    if (AudioBackend* backend = Backend()) {
        for (const OneShot& shot : _oneShots) backend->DestroyVoice(shot.voice);
        if (_voice) backend->DestroyVoice(_voice);
    }
    _oneShots.clear();
    _voice = 0;
    _attached.reset();
    _pausedByApp = false;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;
    if (!EnsureVoice()) return;
    AudioBackend& backend = *Backend();
    // The clip goes first because attaching stops the voice, then the parameters, so that the
    // sound starts with the right gain and place.
    AttachClipIfChanged();
    PushParams();
    backend.Play(_voice);
    _pausedByApp = false;
    // Started while the application is paused, the voice is held at its beginning until the
    // application returns. A voice with no clip never reads Playing, so it is not flagged and
    // IsPlaying stays false.
    if (Application::IsPaused() && backend.GetState(_voice) == VoiceState::Playing) {
        backend.Pause(_voice);
        _pausedByApp = true;
    }
}

void AudioSource::Stop() {
    AudioBackend* backend = Backend();
    if (!backend) return;
    if (_voice) backend->Stop(_voice);
    // One-shot voices are given up, while the main voice is kept for the next Play.
    for (const OneShot& shot : _oneShots) backend->DestroyVoice(shot.voice);
    _oneShots.clear();
    _pausedByApp = false;
}

void AudioSource::Pause() {
    if (!_voice) return;
    Backend()->Pause(_voice);
    _pausedByApp = false; // the game's own pause outlasts the app's
}

void AudioSource::UnPause() {
    if (!_voice) return;
    if (Application::IsPaused()) {
        // The sound must not start yet, so the game's pause is turned into the application's:
        // OnApplicationPause(false) will resume it, and IsPlaying reads true from here on.
        _pausedByApp = Backend()->GetState(_voice) == VoiceState::Paused;
        return;
    }
    Backend()->Resume(_voice);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShotClip, float volumeScale) {
    if (!oneShotClip || !IsActiveAndEnabled()) return;
    AudioBackend* backend = Backend();
    if (!backend) return;
    OneShot shot;
    shot.voice = backend->CreateVoice();
    if (!shot.voice) {
        if (!_warnedNoVoice) {
            _warnedNoVoice = true;
            Log::Warning("audio: no free voice for a one-shot on '", GetGameObject().GetName(), "'; it is dropped");
        }
        return;
    }
    shot.volumeScale = std::max(0.0f, volumeScale);
    backend->SetClip(shot.voice, std::move(oneShotClip));
    shot.pushed = AudioSystem::Get().ComputeParams(*this, shot.volumeScale);
    // ComputeParams copies the source's loop flag; a looping one-shot would never read Stopped and
    // so never be reaped.
    shot.pushed.loop = false;
    backend->SetParams(shot.voice, shot.pushed);
    backend->Play(shot.voice);
    if (Application::IsPaused()) {
        backend->Pause(shot.voice);
        shot.pausedByApp = true;
    }
    _oneShots.push_back(shot);
}

bool AudioSource::IsPlaying() const {
    if (!_voice) return false;
    // The flag is tested first because the backend reports Paused for a voice the application
    // holds.
    return _pausedByApp || Backend()->GetState(_voice) == VoiceState::Playing;
}

bool AudioSource::IsPaused() const {
    return _voice && !_pausedByApp && Backend()->GetState(_voice) == VoiceState::Paused;
}

float AudioSource::GetTime() const { return _voice ? float(Backend()->GetOffset(_voice)) : 0.0f; }

void AudioSource::SetTime(float seconds) {
    if (_voice) Backend()->SetOffset(_voice, seconds);
}

int AudioSource::GetTimeSamples() const {
    if (!_voice || !_attached) return 0;
    // Adding 0.5 rounds to the nearest frame, so an offset that works out at 2.9999 frames gives
    // 3, not 2.
    return int(Backend()->GetOffset(_voice) * _attached->GetFrequency() + 0.5);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
    clip = std::move(newClip);
    AttachClipIfChanged();
}

void AudioSource::SetVolume(float v) {
    volume = v;
    PushParams();
}

void AudioSource::SetPitch(float p) {
    pitch = p;
    PushParams();
}

void AudioSource::SetLoop(bool l) {
    loop = l;
    PushParams();
}

void AudioSource::SetMute(bool m) {
    mute = m;
    PushParams();
}

void AudioSource::OnEnable() {
    // Must precede Play: Get creates the audio system if need be, while Play only looks for an
    // existing one and would do nothing without it.
    AudioSystem::Get().Register(*this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // The position is lost with the voice; enabling again starts the clip from its beginning, and
    // only if playOnAwake is set.
    ReleaseVoices();
    if (Engine* engine = Engine::TryCurrent())
        if (AudioSystem* system = engine->FindSystem<AudioSystem>()) system->Unregister(*this);
}

void AudioSource::OnDestroy() { ReleaseVoices(); }

void AudioSource::OnApplicationPause(bool paused) {
    AudioBackend* backend = Backend();
    if (!backend) return;
    if (paused) {
        // Voices that are stopped or paused by the game stay unflagged, so the resume below passes
        // them by.
        if (_voice && backend->GetState(_voice) == VoiceState::Playing) {
            backend->Pause(_voice);
            _pausedByApp = true;
        }
        for (OneShot& shot : _oneShots)
            if (backend->GetState(shot.voice) == VoiceState::Playing) {
                backend->Pause(shot.voice);
                shot.pausedByApp = true;
            }
        return;
    }
    if (_voice && _pausedByApp) backend->Resume(_voice);
    _pausedByApp = false;
    for (OneShot& shot : _oneShots)
        if (shot.pausedByApp) {
            backend->Resume(shot.voice);
            shot.pausedByApp = false;
        }
}

void AudioSource::ReapOneShots() {
    if (_oneShots.empty()) return;
    AudioBackend& backend = *Backend();
    std::erase_if(_oneShots, [&](const OneShot& shot) {
        if (shot.pausedByApp || backend.GetState(shot.voice) != VoiceState::Stopped) return false;
        backend.DestroyVoice(shot.voice);
        return true;
    });
}

void AudioSource::PushParams() {
    if (!_voice && _oneShots.empty()) return;
    AudioBackend* backend = Backend();
    if (!backend) return;
    AudioSystem& system = AudioSystem::Get();
    AttachClipIfChanged();
    if (_voice) {
        const VoiceParams params = system.ComputeParams(*this, 1.0f);
        // _pushed may still hold values sent to an earlier voice, so equality alone could leave a
        // new voice without its parameters.
        if (!_pushedOnce || !(params == _pushed)) {
            backend->SetParams(_voice, params);
            _pushed = params;
            _pushedOnce = true;
        }
    }
    for (OneShot& shot : _oneShots) {
        VoiceParams params = system.ComputeParams(*this, shot.volumeScale);
        params.loop = false;
        if (!(params == shot.pushed)) {
            backend->SetParams(shot.voice, params);
            shot.pushed = params;
        }
    }
}

void AudioSource::DropVoices(AudioBackend& oldBackend, double& offset, VoiceState& state) {
    offset = 0;
    state = VoiceState::Stopped;
    if (_voice) {
        // State and offset are read before the voice goes. _pausedByApp is left as it is, so a
        // voice the application paused still wakes with it after the move.
        state = oldBackend.GetState(_voice);
        offset = oldBackend.GetOffset(_voice);
        oldBackend.DestroyVoice(_voice);
    }
    for (const OneShot& shot : _oneShots) oldBackend.DestroyVoice(shot.voice);
    _oneShots.clear();
    _voice = 0;
    _attached.reset();
}

void AudioSource::RestoreVoice(double offset, VoiceState state) {
    if (state == VoiceState::Stopped) return;
    if (!EnsureVoice()) return;
    AudioBackend& backend = *Backend();
    AttachClipIfChanged();
    PushParams();
    // Only a playing or paused voice can be sought, so it is started first, then moved, and paused
    // last.
    backend.Play(_voice);
    backend.SetOffset(_voice, offset);
    if (state == VoiceState::Paused) backend.Pause(_voice);
}

} // namespace wf
