/*
 * Plays clips through OpenAL, with one source per voice and one buffer per clip. The factories
 * open a device and context; CreateVoice then makes a source, SetClip uploads the clip on first
 * use and attaches its buffer, and Play starts it. Voices own their clips while buffers only watch
 * them, and a user count ties the two maps together. Advance must be called now and then, as it is
 * what frees buffers during the backend's life. Methods ignore voice ids they do not know.
 */
#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace wf {

struct OpenAlBackend::State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Set by OpenLoopback only; stays null on a playback device.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    struct Buffer {
        // Weak, so that a cached buffer does not keep its clip alive; Advance watches for it to
        // expire.
        std::weak_ptr<const AudioClip> clip;
        // 0 means nothing has been uploaded yet, which SetClip uses to spot a new entry.
        ALuint name = 0;
        int users = 0; // voices that have it attached
    };
    std::unordered_map<uint64_t, Buffer> buffers; // by clip id

    // The shared pointer keeps the clip alive while it is attached, so its id, frequency and
    // length can be read at any time and its buffer is not collected.
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
    };
    std::unordered_map<VoiceId, Voice> voices; // by AL source name
    // Mutable because CheckError is const.
    mutable int errorsLogged = 0;
};

namespace {

// A cap on repeated AL error lines: one broken call per frame must not flood the log.
constexpr int MaxLoggedErrors = 8;

const char* AlErrorName(ALenum error) {
    switch (error) {
    case AL_INVALID_NAME: return "invalid name";
    case AL_INVALID_ENUM: return "invalid enum";
    case AL_INVALID_VALUE: return "invalid value";
    case AL_INVALID_OPERATION: return "invalid operation";
    case AL_OUT_OF_MEMORY: return "out of memory";
    default: return "unknown error";
    }
}

} // namespace

OpenAlBackend::OpenAlBackend() : _state(std::make_unique<State>()) {}

// Also cleans up after a factory that failed halfway, hence the null tests. The order matters:
// OpenAL refuses to delete a buffer that a source still holds, a context should not be current
// when destroyed, and the device can close only once its context is gone.
OpenAlBackend::~OpenAlBackend() {
    if (_state->context) {
        MakeCurrent();
        for (auto& [source, voice] : _state->voices) {
            ALuint name = source;
            alSourceStop(name);
            alSourcei(name, AL_BUFFER, 0);
            alDeleteSources(1, &name);
        }
        for (auto& [id, buffer] : _state->buffers) alDeleteBuffers(1, &buffer.name);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_state->context);
    }
    if (_state->device) alcCloseDevice(_state->device);
}

// The backend owns the device and context from the moment they are stored, so each early return
// releases them through the destructor.
std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenDevice(const char* deviceName, std::string& error) {
    std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend());
    State& s = *backend->_state;
    s.device = alcOpenDevice(deviceName);
    if (!s.device) {
        error = "no sound device could be opened";
        if (deviceName) error += std::string(" named '") + deviceName + "'";
        return nullptr;
    }
    s.context = alcCreateContext(s.device, nullptr);
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        error = "the sound device opened but no OpenAL context could be made on it";
        return nullptr;
    }
    const ALCchar* name = alcGetString(s.device, ALC_DEVICE_SPECIFIER);
    backend->_deviceName = name ? name : "";
    ALCint frequency = 0;
    alcGetIntegerv(s.device, ALC_FREQUENCY, 1, &frequency);
    backend->_frequency = frequency;
    alDopplerFactor(0);
    // Distance is clamped to the voice's min and max, then gain is min / distance at rolloff 1.
    // With min 1 and max 10, a source at 4 plays at 0.25, and one at 50 stays at 0.1.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return backend;
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int frequency, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "this OpenAL has no loopback devices (ALC_SOFT_loopback)";
        return nullptr;
    }
    // Extension functions are not linked directly and have to be looked up by name; all three are
    // checked before a device is opened.
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isFormatSupported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !isFormatSupported || !renderSamples) {
        error = "this OpenAL lacks the loopback entry points";
        return nullptr;
    }
    std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend());
    State& s = *backend->_state;
    s.device = openLoopback(nullptr);
    if (!s.device) {
        error = "no loopback device could be opened";
        return nullptr;
    }
    // Asked before the context is made, so that an unsupported rate gets its own message.
    if (!isFormatSupported(s.device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        error = "the loopback device cannot render stereo float at " + std::to_string(frequency) + " Hz";
        return nullptr;
    }
    // A flat list of key and value pairs. The HRTF pair has to go in before the closing 0 that
    // ends the list.
    std::vector<ALCint> attributes{ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                   ALC_FREQUENCY, frequency};
    // Plain stereo panning: tests measure the balance between the channels.
    if (alcIsExtensionPresent(s.device, "ALC_SOFT_HRTF")) {
        attributes.push_back(ALC_HRTF_SOFT);
        attributes.push_back(ALC_FALSE);
    }
    attributes.push_back(0);
    s.context = alcCreateContext(s.device, attributes.data());
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        error = "no OpenAL context could be made on the loopback device";
        return nullptr;
    }
    s.renderSamples = renderSamples;
    backend->_loopback = true;
    backend->_frequency = frequency;
    backend->_deviceName = "loopback";
    alDopplerFactor(0);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return backend;
}

// Comparing first avoids a needless context switch when one backend is used throughout.
void OpenAlBackend::MakeCurrent() const {
    if (alcGetCurrentContext() != _state->context) alcMakeContextCurrent(_state->context);
}

// alGetError returns the stored error and clears it, so it runs even once the log cap is reached.
// The error may stem from any AL call since the last check, not just the one `what` names.
void OpenAlBackend::CheckError(const char* what) const {
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR || _state->errorsLogged >= MaxLoggedErrors) return;
    ++_state->errorsLogged;
    Log::Error("audio: OpenAL ", what, " failed: ", AlErrorName(error));
}

VoiceId OpenAlBackend::CreateVoice() {
    MakeCurrent();
    // Clears an error left by earlier calls, which would otherwise make the test below report a
    // failed creation.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    // 0 means no voice could be made, for instance when the device has run out of sources. It is
    // never a key in the map, so other methods ignore it.
    if (alGetError() != AL_NO_ERROR || source == 0) return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    _state->voices.emplace(source, State::Voice{});
    CheckError("making a source");
    return source;
}

// Only lowers the count. The buffer stays until Advance finds its clip gone, so a clip that is
// played again needs no second upload.
void OpenAlBackend::ReleaseBuffer(uint64_t clipId) {
    auto it = _state->buffers.find(clipId);
    if (it == _state->buffers.end()) return;
    --it->second.users;
}

void OpenAlBackend::DestroyVoice(VoiceId voice) {
    auto it = _state->voices.find(voice);
    if (it == _state->voices.end()) return;
    MakeCurrent();
    ALuint source = voice;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    // The id is read from the clip, so this must come before the erase, which may drop the last
    // reference to it.
    if (it->second.clip) ReleaseBuffer(it->second.clip->GetId());
    _state->voices.erase(it);
    CheckError("deleting a source");
}

// Leaves the voice stopped with the new clip, or with none if `clip` is null. Setting the same
// clip again takes its user count from 1 to 0 and back to 1 without a new upload, since nothing is
// deleted in between.
void OpenAlBackend::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
    auto it = _state->voices.find(voice);
    if (it == _state->voices.end()) return;
    MakeCurrent();
    alSourceStop(voice);
    // OpenAL rejects a buffer change on a playing or paused source, hence the stop just before.
    alSourcei(voice, AL_BUFFER, 0);
    if (it->second.clip) ReleaseBuffer(it->second.clip->GetId());
    it->second.clip = clip;
    if (!clip) return;

    // Inserts an empty entry, with name 0, when the clip has not been seen before.
    State::Buffer& buffer = _state->buffers[clip->GetId()];
    if (buffer.name == 0) {
        alGetError();
        alGenBuffers(1, &buffer.name);
        // By default OpenAL positions and attenuates mono buffers only; stereo ones go straight to
        // the output channels.
        const ALenum format = clip->GetChannels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        const auto& samples = clip->GetSamples();
        // The size is in bytes: 1000 stereo frames are 2000 samples, or 4000 bytes. OpenAL makes
        // its own copy, so the buffer does not depend on the clip's memory afterwards.
        alBufferData(buffer.name, format, samples.data(), ALsizei(samples.size() * sizeof(int16_t)), clip->GetFrequency());
        buffer.clip = clip;
        CheckError("uploading a clip");
    }
    ++buffer.users;
    alSourcei(voice, AL_BUFFER, ALint(buffer.name));
    CheckError("attaching a clip");
}

void OpenAlBackend::SetParams(VoiceId voice, const VoiceParams& p) {
    if (!_state->voices.count(voice)) return;
    MakeCurrent();
    // OpenAL rejects negative values with an error and keeps the old setting, so they are raised
    // to 0 here.
    alSourcef(voice, AL_GAIN, std::max(0.0f, p.gain));
    alSourcef(voice, AL_PITCH, std::max(0.0f, p.pitch));
    alSourcei(voice, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // OpenAL looks down -Z; the engine's forward is +Z.
    alSource3f(voice, AL_POSITION, p.position.x, p.position.y, -p.position.z);
    alSourcef(voice, AL_REFERENCE_DISTANCE, std::max(0.0f, p.minDistance));
    // Keeps the range from turning inside out: min 5 and max 2 give a max of 5, and the voice then
    // plays at full gain at every distance.
    alSourcef(voice, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
    CheckError("setting source parameters");
}

void OpenAlBackend::Play(VoiceId voice) {
    auto it = _state->voices.find(voice);
    if (it == _state->voices.end() || !it->second.clip) return;
    MakeCurrent();
    // Without the rewind, playing a paused source would resume it; Play starts from the beginning.
    alSourceRewind(voice);
    alSourcePlay(voice);
    CheckError("playing a source");
}

// Tests for Paused because alSourcePlay would restart a playing source and start a stopped one.
// GetState has already made the context current.
void OpenAlBackend::Resume(VoiceId voice) {
    if (GetState(voice) == VoiceState::Paused) {
        alSourcePlay(voice);
        CheckError("resuming a source");
    }
}

void OpenAlBackend::Pause(VoiceId voice) {
    if (GetState(voice) == VoiceState::Playing) {
        alSourcePause(voice);
        CheckError("pausing a source");
    }
}

void OpenAlBackend::Stop(VoiceId voice) {
    if (!_state->voices.count(voice)) return;
    MakeCurrent();
    alSourceStop(voice);
    CheckError("stopping a source");
}

// A source that has never played, or was rewound, is in OpenAL's initial state and counts as
// Stopped here.
VoiceState OpenAlBackend::GetState(VoiceId voice) {
    if (!_state->voices.count(voice)) return VoiceState::Stopped;
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return VoiceState::Playing;
    if (state == AL_PAUSED) return VoiceState::Paused;
    return VoiceState::Stopped;
}

double OpenAlBackend::GetOffset(VoiceId voice) {
    auto it = _state->voices.find(voice);
    if (it == _state->voices.end() || !it->second.clip) return 0;
    if (GetState(voice) == VoiceState::Stopped) return 0;
    ALint frames = 0;
    alGetSourcei(voice, AL_SAMPLE_OFFSET, &frames);
    // The offset counts frames, not single samples: 22050 frames at 44100 Hz are 0.5 seconds.
    return double(frames) / it->second.clip->GetFrequency();
}

void OpenAlBackend::SetOffset(VoiceId voice, double seconds) {
    auto it = _state->voices.find(voice);
    if (it == _state->voices.end() || !it->second.clip || GetState(voice) == VoiceState::Stopped) return;
    const AudioClip& clip = *it->second.clip;
    // An offset at or past the end is an error in OpenAL, so the last frame is the limit. On a
    // clip of 44100 frames at 44100 Hz, a seek to 2.0 seconds gives 88200 and is cut to 44099.
    const double frame = std::clamp(seconds * clip.GetFrequency(), 0.0, double(clip.GetSampleFrames() - 1));
    alSourcei(voice, AL_SAMPLE_OFFSET, ALint(frame));
    CheckError("seeking a source");
}

void OpenAlBackend::SetMasterGain(float gain) {
    MakeCurrent();
    alListenerf(AL_GAIN, std::max(0.0f, gain));
    CheckError("setting the master gain");
}

// The elapsed time is unused, as playback moves with the device or with RenderSamples. The context
// is switched only if there is a buffer to delete.
void OpenAlBackend::Advance(float) {
    bool current = false;
    for (auto it = _state->buffers.begin(); it != _state->buffers.end();) {
        // Both conditions are needed: an attached buffer cannot be deleted, and a living clip may
        // be played again.
        if (it->second.users <= 0 && it->second.clip.expired()) {
            if (!current) {
                MakeCurrent();
                current = true;
            }
            alDeleteBuffers(1, &it->second.name);
            it = _state->buffers.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<float> OpenAlBackend::RenderSamples(int frames) {
    if (!_loopback || frames <= 0) return {};
    MakeCurrent();
    // Two floats per frame: 480 frames give 960 values.
    std::vector<float> out(size_t(frames) * 2);
    _state->renderSamples(_state->device, out.data(), frames);
    return out;
}

// Includes buffers without users that Advance has not yet collected.
size_t OpenAlBackend::GetBufferCount() const { return _state->buffers.size(); }

} // namespace wf
