// A WAV clip, as the sound loader decodes it.
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wf::DecodedSound sound;
    std::string error;
    if (!wf::WavReader::Decode(data, size, sound, error) && error.empty()) __builtin_trap();
    error.clear();
    // The header read the loader makes, then the decode a first play makes.
    if (!wf::WavReader::ReadHeader(data, size, sound, error) && error.empty()) __builtin_trap();
    error.clear();
    if (auto clip = wf::AudioClip::Decode(data, size, "Fuzz", error)) {
        if (clip->GetSamples().size() != clip->GetSampleFrames() * size_t(clip->GetChannels())) __builtin_trap();
    }
    return 0;
}
