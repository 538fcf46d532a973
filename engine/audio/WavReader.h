#pragma once
// Reads RIFF/WAVE files: PCM at 8, 16, 24 or 32 bits and IEEE float at 32 or
// 64 bits, plain or WAVE_FORMAT_EXTENSIBLE, mono or stereo. Everything is
// converted to 16-bit samples. Not read: compressed formats (ADPCM, mu-law),
// more than two channels, cue and loop chunks. A file that fails says why in
// `error`, in words a designer can act on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/DecodedSound.h"

namespace wf {

class WavReader {
public:
    // True if the bytes start like a WAV file (for picking a decoder).
    static bool LooksLikeWav(const uint8_t* data, size_t size);
    static bool Decode(const uint8_t* data, size_t size, DecodedSound& out, std::string& error);
    // Every check of Decode, and the format and length, without converting
    // the samples: a file that passes it decodes.
    static bool ReadHeader(const uint8_t* data, size_t size, DecodedSound& out, std::string& error);
};

} // namespace wf
