#pragma once
// Decodes a whole Ogg Vorbis file in memory with stb_vorbis (Debian's libstb
// holds the decoder). Mono and stereo only; the stream is decoded once, at
// load. Errors name what stb_vorbis found, in plain words.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/DecodedSound.h"

namespace wf {

class OggReader {
public:
    static bool LooksLikeOgg(const uint8_t* data, size_t size);
    static bool Decode(const uint8_t* data, size_t size, DecodedSound& out, std::string& error);
};

} // namespace wf
