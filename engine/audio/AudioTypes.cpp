// Level data for sound: audio sources and listeners are registered, and clips
// load through Resources by path ("Sounds/Break": .ogg first, then .wav).
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"

using namespace wf;

namespace {

[[maybe_unused]] const bool gClipLoader = [] {
    Resources::RegisterLoader<AudioClip>(AudioClip::FileExtensions(), [](const ResourceFile& f, std::string& e) {
        return AudioClip::LoadFile(f.file, f.displayName, e);
    });
    return true;
}();

} // namespace

WF_COMPONENT(AudioSource) {
    t.Field("loop", &AudioSource::loop);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("mute", &AudioSource::mute);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("spatialBlend", &AudioSource::spatialBlend);
    t.Field("minDistance", &AudioSource::minDistance);
    t.Field("maxDistance", &AudioSource::maxDistance);
    t.Method("Play", &AudioSource::Play);
    t.Method("Stop", &AudioSource::Stop);
}

WF_COMPONENT(AudioListener) {}
