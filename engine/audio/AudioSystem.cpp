/*
 * Holds the lists of enabled sources and listeners and the one backend, silent until a device
 * opens, and brings them together each frame. At frame start the backend's clock moves on and
 * finished one-shots are reaped; at frame end the sources send their changed parameters, computed
 * here in listener space. Replacing the backend empties the old one of voices before it is
 * destroyed. The lists hold plain pointers, so a component must unregister before it is freed.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace wf {

AudioSystem::AudioSystem(Engine& engine) : _engine(engine), _backend(std::make_unique<SilentBackend>()) {}

AudioSystem::~AudioSystem() {
    // Sources outliving the system (an engine torn down while objects are
    // still being freed) must not reach the backend any more.
    for (AudioSource* source : _sources) {
        double offset;
        VoiceState state;
        // Clears the source's voice ids, so its own later release finds nothing to do; the offset
        // and state are not used.
        source->DropVoices(*_backend, offset, state);
    }
}

AudioSystem& AudioSystem::Get() { return Engine::Current().GetSystem<AudioSystem>(); }

bool AudioSystem::IsSilent() const { return dynamic_cast<const SilentBackend*>(_backend.get()) != nullptr; }

bool AudioSystem::OpenDevice(const char* deviceName) {
    std::string error;
    std::unique_ptr<OpenAlBackend> device = OpenAlBackend::OpenDevice(deviceName, error);
    if (!device) {
        if (!_warnedNoDevice) {
            _warnedNoDevice = true;
            Log::Warning("audio: ", error, "; the game plays on without sound");
        }
        return false;
    }
    // Logged before the move, which leaves device null.
    Log::Info("audio: playing through '", device->GetDeviceName(), "'");
    SetBackend(std::move(device));
    return true;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    WF_ASSERT(backend != nullptr, "the audio system always has a backend");
    struct Carried {
        AudioSource* source;
        double offset;
        VoiceState state;
    };
    // All sources must let go before the assignment below destroys the old backend, and can
    // restart only after it, hence two passes with the positions kept between.
    std::vector<Carried> carried;
    for (AudioSource* source : _sources) {
        Carried c{source, 0, VoiceState::Stopped};
        source->DropVoices(*_backend, c.offset, c.state);
        carried.push_back(c);
    }
    _backend = std::move(backend);
    // A new backend does not know the volume set earlier.
    _backend->SetMasterGain(_masterVolume);
    for (const Carried& c : carried) c.source->RestoreVoice(c.offset, c.state);
}

void AudioSystem::SetMasterVolume(float volume) {
    _masterVolume = std::clamp(volume, 0.0f, 1.0f);
    _backend->SetMasterGain(_masterVolume);
}

AudioListener* AudioSystem::GetListener() const { return _listeners.empty() ? nullptr : _listeners.back(); }

VoiceParams AudioSystem::ComputeParams(const AudioSource& source, float volumeScale) const {
    VoiceParams p;
    // A volume of 1.5 with a scale of 0.5 gives 1 x 0.5 = 0.5. Mute only zeroes the gain, so the
    // voice keeps running.
    p.gain = source.mute ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f) * volumeScale;
    p.pitch = std::clamp(source.pitch, 0.0f, 3.0f);
    p.loop = source.loop;
    p.minDistance = std::max(0.0f, source.minDistance);
    // Keeps the range from turning inside out: a minimum of 10 with a maximum of 5 gives 10 for
    // both.
    p.maxDistance = std::max(p.minDistance, source.maxDistance);
    const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    if (blend > 0) {
        Vec3 listenerPosition{0, 0, 0};
        Quat listenerRotation{1, 0, 0, 0};
        if (const AudioListener* listener = GetListener()) {
            listenerPosition = listener->GetTransform().GetPosition();
            listenerRotation = listener->GetTransform().GetRotation();
        }
        // The inverse rotation turns the world offset into the listener's own axes: for a listener
        // facing +X, a source 3 m away along +X lands at (0, 0, 3), straight ahead, and a blend of
        // 0.5 makes that (0, 0, 1.5).
        const Vec3 relative = glm::inverse(listenerRotation) * (source.GetTransform().GetPosition() - listenerPosition);
        // A partial blend pulls the sound towards the listener's head: it pans
        // and fades less, down to centred and unattenuated at 0.
        p.position = relative * blend;
    }
    return p;
}

void AudioSystem::OnFrameStart() {
    // Comes before the reaping, so a one-shot that ends within this step is removed in the same
    // frame.
    _backend->Advance(_engine.GetTime().unscaledDeltaTime);
    std::vector<AudioSource*> sources = _sources;
    for (AudioSource* source : sources) source->ReapOneShots();
}

void AudioSystem::OnFrameEnd() {
    for (AudioSource* source : _sources) source->PushParams();
}

void AudioSystem::Register(AudioSource& source) {
    if (std::find(_sources.begin(), _sources.end(), &source) == _sources.end()) _sources.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) { std::erase(_sources, &source); }

void AudioSystem::Register(AudioListener& listener) {
    // Registering again moves the listener to the back, which makes it the current one without
    // listing it twice.
    std::erase(_listeners, &listener);
    _listeners.push_back(&listener);
}

// When the current listener leaves, the one enabled before it takes over.
void AudioSystem::Unregister(AudioListener& listener) { std::erase(_listeners, &listener); }

} // namespace wf
