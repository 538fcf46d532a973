#pragma once
// A level's own ambient loop (wind, machinery, a crowd) on a source of its
// own, outside the audio manager's slot table. It follows the sound switch,
// not the music switch: ambience is part of the scene's sound. Designer-bound
// events start and stop it; nothing in code does.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/AssetRef.h"

namespace wf {

class AudioClip;
class AudioSource;

class AmbianceSound : public Component {
public:
    // Designer-set.
    AssetRef<AudioClip> clipToPlay;
    Ref<AudioSource> source;
    bool isLooping = true;
    float initialVolume = 0.5f; // 0..1, while the sound switch is on

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void PlayTheSound();
    void StopTheSound();
    // The volume the sound switch allows: initialVolume when on, 0 when off.
    void AdjustTheVolume();
};

} // namespace wf
