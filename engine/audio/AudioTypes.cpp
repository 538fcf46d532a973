// Level data for sound: audio sources and listeners.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"

using namespace wf;

// Describes the two sound components to the reflection layer. AudioSource pairs its settings and
// its Play and Stop methods with string names, which are written apart from the C++ member names;
// AudioListener lists no members.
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
