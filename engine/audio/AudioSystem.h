#pragma once
// The engine's sound: owns the backend, knows every enabled AudioSource and
// the current AudioListener, and keeps the backend in step with them once a
// frame. One per engine (AudioSystem::Get() or Engine::GetSystem).
//
// It starts silent (SilentBackend), as headless runs want; the app calls
// OpenDevice() for real sound, which falls back to silence with one warning
// when no device opens. Frame work: at frame start the silent backend's
// clocks advance by the real frame time (sound plays in real time, whatever
// the game's time scale) and finished one-shots are reaped; at frame end,
// after everything has moved, each playing source's gain, pitch, loop flag
// and listener-space position are pushed to the backend.
// Invariant: the backend is never null; every voice of it belongs to a
// registered source.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace wf {

class AudioListener;
class AudioSource;

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // The current engine's audio system, made on first use.
    static AudioSystem& Get();

    // Opens the default device (or the named one). On failure: one warning
    // (per system) and the silent backend stays. Returns whether it opened.
    bool OpenDevice(const char* deviceName = nullptr);
    // Replaces the backend; playing sources carry on in the new one from
    // where they were (one-shots are dropped).
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& GetBackend() { return *_backend; }
    bool IsSilent() const;

    // 0..1, on top of every source's volume.
    void SetMasterVolume(float volume);
    float GetMasterVolume() const { return _masterVolume; }

    AudioListener* GetListener() const;
    // The listener-space parameters a source's voice gets now.
    VoiceParams ComputeParams(const AudioSource& source, float volumeScale) const;

    void OnFrameStart() override;
    void OnFrameEnd() override;

    // Called by the components themselves.
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Register(AudioListener& listener);
    void Unregister(AudioListener& listener);
    const std::vector<AudioSource*>& GetSources() const { return _sources; }

private:
    Engine& _engine;
    std::unique_ptr<AudioBackend> _backend;
    std::vector<AudioSource*> _sources;
    std::vector<AudioListener*> _listeners; // the last one enabled is heard through
    float _masterVolume = 1;
    bool _warnedNoDevice = false;
};

} // namespace wf
