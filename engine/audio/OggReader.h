#pragma once
// Decodes a whole Ogg Vorbis file in memory with the reference decoder
// (Debian's libvorbisfile; stb_vorbis once crashed on a corrupt setup
// header). Mono and stereo only. ReadHeader gives the format and the length
// the stream claims without decoding it (a clip is decoded when first
// played). Errors name what the decoder found, in plain words.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/DecodedSound.h"

namespace wf {

class OggReader {
public:
    // Limits of what is decoded: far above any clip of the game.
    static constexpr unsigned MinFrequency = 1000;   // samples a second
    static constexpr unsigned MaxFrequency = 192000;
    static constexpr unsigned MaxSeconds = 600;

    static bool LooksLikeOgg(const uint8_t* data, size_t size);
    static bool Decode(const uint8_t* data, size_t size, DecodedSound& out, std::string& error);
    // Opens the stream and checks its format and claimed length (within the
    // limits above); no samples. A stream that passes may still prove
    // corrupt further in when decoded.
    static bool ReadHeader(const uint8_t* data, size_t size, DecodedSound& out, std::string& error);
};

} // namespace wf
