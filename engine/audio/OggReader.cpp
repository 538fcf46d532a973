#include "engine/audio/OggReader.h"

#include <cstring>
#include <limits>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace wf {
namespace {

std::string DescribeVorbisError(int code) {
    switch (code) {
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page: return "not an Ogg Vorbis stream";
    case VORBIS_unexpected_eof: return "the Ogg stream ends early (truncated file?)";
    case VORBIS_outofmem: return "out of memory while decoding";
    case VORBIS_too_many_channels: return "too many channels";
    case VORBIS_feature_not_supported: return "the stream uses a Vorbis feature the decoder lacks (floor 0)";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream: return "the Vorbis stream is corrupt";
    default: return "the Ogg stream is corrupt (decoder error " + std::to_string(code) + ")";
    }
}

} // namespace

bool OggReader::LooksLikeOgg(const uint8_t* data, size_t size) { return size >= 4 && std::memcmp(data, "OggS", 4) == 0; }

bool OggReader::Decode(const uint8_t* data, size_t size, DecodedSound& out, std::string& error) {
    if (size > size_t(std::numeric_limits<int>::max())) {
        error = "the file is too large";
        return false;
    }
    int code = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(data, int(size), &code, nullptr);
    if (!vorbis) {
        error = DescribeVorbisError(code);
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    if (info.channels < 1 || info.channels > 2) {
        stb_vorbis_close(vorbis);
        error = std::to_string(info.channels) + " channels; only mono and stereo clips are played";
        return false;
    }
    out.channels = info.channels;
    out.frequency = int(info.sample_rate);
    out.samples.clear();
    const unsigned expected = stb_vorbis_stream_length_in_samples(vorbis);
    if (expected > 0) out.samples.reserve(size_t(expected) * size_t(info.channels));

    constexpr int ChunkFrames = 4096;
    short buffer[ChunkFrames * 2];
    for (;;) {
        const int frames =
            stb_vorbis_get_samples_short_interleaved(vorbis, info.channels, buffer, ChunkFrames * info.channels);
        if (frames <= 0) break;
        out.samples.insert(out.samples.end(), buffer, buffer + frames * info.channels);
    }
    const int lastError = stb_vorbis_get_error(vorbis);
    stb_vorbis_close(vorbis);
    if (out.samples.empty()) {
        error = lastError != VORBIS__no_error ? DescribeVorbisError(lastError) : "the stream holds no samples";
        return false;
    }
    return true;
}

} // namespace wf
