#pragma once
// The OpenAL Soft backend. Implements: one AL source per voice (always
// listener-relative: AudioSystem hands positions in listener space, converted
// here to OpenAL's right-handed axes), one AL buffer per clip shared by every
// voice that plays it and deleted once the clip is gone, gain, pitch, loop,
// inverse-distance attenuation clamped between min and max distance, seeking,
// a master gain. Does not implement: streaming (clips are decoded whole),
// effects, Doppler (off), HRTF (off on loopback devices), more than one
// context per device.
//
// Two ways to make one: a playback device (the default one, or by name), or
// a loopback device that plays nothing by itself and renders stereo float
// samples when asked (tests measure what would have been heard). OpenAL has
// one current context per process: each call makes this backend's current
// first, so two backends can live side by side.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace wf {

class OpenAlBackend final : public AudioBackend {
public:
    ~OpenAlBackend() override;

    // nullptr and `error` set when no device opens. deviceName nullptr: the
    // system's default output.
    static std::unique_ptr<OpenAlBackend> OpenDevice(const char* deviceName, std::string& error);
    // A device that renders only through RenderSamples, at `frequency` Hz,
    // stereo, 32-bit float.
    static std::unique_ptr<OpenAlBackend> OpenLoopback(int frequency, std::string& error);

    const char* GetName() const override { return _loopback ? "OpenAL loopback" : "OpenAL"; }
    bool IsLoopback() const { return _loopback; }
    // The device's name as OpenAL reports it.
    const std::string& GetDeviceName() const { return _deviceName; }

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) override;
    void SetParams(VoiceId voice, const VoiceParams& params) override;
    void Play(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    VoiceState GetState(VoiceId voice) override;
    double GetOffset(VoiceId voice) override;
    void SetOffset(VoiceId voice, double seconds) override;
    void SetMasterGain(float gain) override;
    // Frees the buffers of clips that no longer exist.
    void Advance(float seconds) override;

    // Loopback devices only: mixes `frames` frames and returns them, stereo
    // interleaved (left, right). Empty on a playback device.
    std::vector<float> RenderSamples(int frames);
    int GetFrequency() const { return _frequency; }
    // Buffers held for clips (tests).
    size_t GetBufferCount() const;

private:
    struct State;
    OpenAlBackend();
    void MakeCurrent() const;
    void CheckError(const char* what) const;
    void ReleaseBuffer(uint64_t clipId);

    std::unique_ptr<State> _state;
    std::string _deviceName;
    int _frequency = 0;
    bool _loopback = false;
};

} // namespace wf
