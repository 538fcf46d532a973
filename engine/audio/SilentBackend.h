#pragma once
// The backend of a machine without sound (and of headless runs): nothing is
// heard, but every voice keeps the state a device would give it. Playing
// voices move through their clip at pitch times real time (Advance), wrap
// when looping and stop at the end otherwise. Gains and positions are kept
// and ignored.
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace wf {

class SilentBackend final : public AudioBackend {
public:
    const char* GetName() const override { return "silent"; }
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
    void SetMasterGain(float gain) override { _masterGain = gain; }
    void Advance(float seconds) override;

    size_t GetVoiceCount() const { return _voices.size(); }
    float GetMasterGain() const { return _masterGain; }
    // The parameters last set on a voice (tests); default ones for an unknown id.
    VoiceParams GetParams(VoiceId voice) const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        VoiceState state = VoiceState::Stopped;
        double offset = 0; // seconds into the clip
    };
    Voice* Find(VoiceId voice);

    std::unordered_map<VoiceId, Voice> _voices;
    VoiceId _nextId = 1;
    float _masterGain = 1;
};

} // namespace wf
