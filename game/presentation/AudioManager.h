#pragma once
// Every sound effect and the music go through here, by name. A designer-set
// slot table gives each name its own source and playback settings; the clip
// is loaded from "Sounds/" + name when asked for. Effects follow the sound
// switch and the music the music switch, both re-read on AdjustTheSettings.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace wf {

class AudioClip;
class AudioSource;

class AudioManager : public Component {
public:
    struct Sounds {
        std::string name;       // the slot's key, matched exactly
        Ref<AudioSource> source;
        float volume = 0.5f;    // 0..1
        float pitch = 1;
        bool loop = false;
        bool useRandomClip = false;
        int randomClipsCount = 0; // numbered clips name_0 .. name_(n-1)
    };

    static inline AudioManager* Instance = nullptr;

    // Designer-set.
    bool playBg = true;
    Ref<AudioSource> welaSource;
    std::vector<Sounds> sounds;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

    void PlaySound(const std::string& sound);
    void PlaySoundOneShot(const std::string& sound);
    void PlaySoundOneShotAt(const std::string& sound, const Vec3& position);
    void PlaySound(const std::shared_ptr<AudioClip>& clip, float volume);
    std::shared_ptr<AudioClip> LoadAudioClip(const std::string& clipName);
    void PlayBgSound(const std::string& name);
    void AdjustTheMusic();

    bool IsMuted() const { return _isMuted; }

private:
    Sounds* FindSlot(const std::string& name);
    static bool SoundIsOff();
    // The shared tail of the one-shot operations.
    void PlayOneShotSlot(const std::string& sound, const Vec3* position);

    bool _isMuted = false;
};

} // namespace wf
