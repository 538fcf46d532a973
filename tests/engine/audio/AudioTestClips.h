#pragma once
// Clips and WAV bytes made in memory for the audio tests: a sine of known
// frequency makes pitch and panning measurable in rendered samples.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace wf::test {

inline std::shared_ptr<AudioClip> MakeSine(float frequency, float seconds, int rate = 44100, float amplitude = 0.5f,
                                           int channels = 1) {
    const size_t frames = size_t(seconds * float(rate));
    std::vector<int16_t> samples(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * 3.14159265358979 * frequency * double(i) / rate);
        for (int c = 0; c < channels; ++c) samples[i * size_t(channels) + size_t(c)] = int16_t(std::lround(v * 32767));
    }
    return std::make_shared<AudioClip>("Sine" + std::to_string(int(frequency)), channels, rate, std::move(samples));
}

// A WAV file: RIFF header, an optional fmt chunk, optional extra chunks, and
// a data chunk; fields can be bent to make broken files.
struct WavRecipe {
    uint16_t format = 1; // PCM
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    int blockAlignOverride = -1;
    bool withFormat = true;
    bool withData = true;
    bool junkBeforeFormat = false; // an odd-sized chunk first, to test padding
    std::vector<uint8_t> data;      // raw sample bytes
    uint32_t dataSizeOverride = 0;  // non-zero: a lying size
};

inline void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

inline std::vector<uint8_t> MakeWav(const WavRecipe& s) {
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    if (s.junkBeforeFormat) {
        PutTag(body, "LIST");
        Put32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0}); // 3 bytes + pad byte
    }
    if (s.withFormat) {
        PutTag(body, "fmt ");
        Put32(body, 16);
        Put16(body, s.format);
        Put16(body, s.channels);
        Put32(body, s.rate);
        const uint16_t align =
            s.blockAlignOverride >= 0 ? uint16_t(s.blockAlignOverride) : uint16_t(s.channels * s.bits / 8);
        Put32(body, s.rate * align);
        Put16(body, align);
        Put16(body, s.bits);
    }
    if (s.withData) {
        PutTag(body, "data");
        Put32(body, s.dataSizeOverride ? s.dataSizeOverride : uint32_t(s.data.size()));
        body.insert(body.end(), s.data.begin(), s.data.end());
    }
    std::vector<uint8_t> file;
    PutTag(file, "RIFF");
    Put32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

inline std::vector<uint8_t> Pcm16(std::initializer_list<int16_t> values) {
    std::vector<uint8_t> out;
    for (int16_t v : values) Put16(out, uint16_t(v));
    return out;
}

} // namespace wf::test
