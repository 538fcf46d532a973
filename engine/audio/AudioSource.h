#pragma once
// Plays one clip at a time on its object (and any number of overlapping
// one-shots). The designer-set fields below are read when the source starts
// and again at the end of every frame, so changing them while it plays takes
// effect that frame; the setters push at once. Changing the clip of a playing
// source stops it (as swapping a record would).
//
// State rules, the same on every backend: Play starts the clip from its
// beginning (restarting it if busy); a source with no clip never reads as
// playing; at the end of its clip a non-looping source stops and its time
// reads 0. Disabling the component or its object stops it. When the game is
// paused or sent to the background (OnApplicationPause) everything it plays
// pauses and resumes where it was; IsPlaying stays true meanwhile.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace wf {

class AudioClip;

class AudioSource final : public Component {
public:
    ~AudioSource() override;

    // ---- designer-set ----
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1;        // 0..1
    float pitch = 1;         // playback rate, 0..3 (2 plays twice as fast, an octave up)
    bool mute = false;       // silent, but time goes on
    bool playOnAwake = false; // start when enabled
    float spatialBlend = 0;  // 0: centred and unattenuated (interface, music); 1: placed at the object
    float minDistance = 1;   // metres: full volume within (positional sources)
    float maxDistance = 500; // metres: no quieter beyond

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays `oneShotClip` once over whatever this source is playing, at
    // volume x volumeScale, with this source's pitch and position. It cannot
    // be stopped on its own (Stop stops it too) and does not count for IsPlaying.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShotClip, float volumeScale = 1);

    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the clip; 0 when stopped. Setting it seeks a playing or
    // paused source (within the clip).
    float GetTime() const;
    void SetTime(float seconds);
    // Frames into the clip.
    int GetTimeSamples() const;
    // One-shots still sounding.
    int GetOneShotCount() const { return int(_oneShots.size()); }

    std::shared_ptr<AudioClip> GetClip() const { return clip; }
    void SetClip(std::shared_ptr<AudioClip> newClip);
    float GetVolume() const { return volume; }
    void SetVolume(float v);
    float GetPitch() const { return pitch; }
    void SetPitch(float p);
    bool GetLoop() const { return loop; }
    void SetLoop(bool l);
    bool GetMute() const { return mute; }
    void SetMute(bool m);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // AudioSystem's per-frame calls.
    void ReapOneShots();
    void PushParams();
    // Moves the voices to a new backend (AudioSystem::SetBackend).
    void DropVoices(AudioBackend& oldBackend, double& offset, VoiceState& state);
    void RestoreVoice(double offset, VoiceState state);
    VoiceId GetVoice() const { return _voice; }

private:
    struct OneShot {
        VoiceId voice = 0;
        float volumeScale = 1;
        VoiceParams pushed;
        bool pausedByApp = false;
    };
    AudioBackend* Backend() const;
    bool EnsureVoice();
    void AttachClipIfChanged();
    void ReleaseVoices();

    VoiceId _voice = 0;
    std::shared_ptr<const AudioClip> _attached; // the clip on the voice
    VoiceParams _pushed;                        // what the backend was last told
    bool _pushedOnce = false;
    bool _pausedByApp = false;
    bool _warnedNoVoice = false;
    std::vector<OneShot> _oneShots;
};

} // namespace wf
