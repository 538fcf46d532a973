#pragma once
// What AudioSystem asks of a sound backend: voices (one playing clip each)
// with their gain, pitch, loop flag and position, and their playback state.
// Two implement it: OpenAlBackend (a device, or a loopback device that renders
// on request for tests) and SilentBackend (no device: the same observable
// state, advanced by the frame clock). Positions arrive in listener space, so
// a backend never sees the world or the listener.
// Invariant of every backend: a voice with no clip never reads Playing; a
// voice that is not looping reads Stopped, at offset 0, once its clip ends.
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"

namespace wf {

class AudioClip;

using VoiceId = uint32_t; // 0: no voice

enum class VoiceState { Stopped, Playing, Paused };

struct VoiceParams {
    float gain = 1;  // linear, 0..1 (volume with mute applied)
    float pitch = 1; // playback rate, 0..3
    bool loop = false;
    // Listener space in metres, the engine's axes (X right, Y up, Z forward);
    // the origin is the listener itself, where a sound is centred and unattenuated.
    Vec3 position{0, 0, 0};
    float minDistance = 1;   // metres: full gain within
    float maxDistance = 500; // metres: no further attenuation beyond
    friend bool operator==(const VoiceParams&, const VoiceParams&) = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* GetName() const = 0;
    // 0 when the backend has no voice left (the caller reports it).
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    // Stops the voice and attaches the clip (or none).
    virtual void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) = 0;
    virtual void SetParams(VoiceId voice, const VoiceParams& params) = 0;
    // From the start of the clip, whatever the state.
    virtual void Play(VoiceId voice) = 0;
    // Paused: on from where it was; otherwise nothing.
    virtual void Resume(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual VoiceState GetState(VoiceId voice) = 0;
    // Seconds into the clip; 0 when stopped.
    virtual double GetOffset(VoiceId voice) = 0;
    // Seeks a playing or paused voice (clamped into the clip).
    virtual void SetOffset(VoiceId voice, double seconds) = 0;
    virtual void SetMasterGain(float gain) = 0;
    // Real seconds since the last call; backends with a clock of their own
    // (a device) ignore it.
    virtual void Advance(float /*seconds*/) {}
};

} // namespace wf
