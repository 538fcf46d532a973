/*
 * Turns an Ogg Vorbis file held in memory into 16-bit samples through vorbisfile. Both entry
 * points wrap the caller's bytes in a MemoryFile and go through Open, which refuses unsupported
 * formats. ReadHeader then stops at the claimed length, while Decode loops until the first logical
 * stream ends, fails or passes the length limit. The decoder handle is local to each call, and
 * every exit after a successful Open clears it.
 */
#include "engine/audio/OggReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <vorbis/vorbisfile.h>

namespace wf {
namespace {

// The file in memory, read through vorbisfile's callbacks.
struct MemoryFile {
    const uint8_t* data;
    size_t size;
    // Read and Seek keep this between 0 and size, so size - position cannot wrap around.
    size_t position = 0;
};

// Copies whole items only and returns how many, as fread does. With 10 bytes left, an item size of
// 4 and a count of 5, it copies 2 items, moves on by 8 bytes and leaves 2.
size_t Read(void* out, size_t itemSize, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (itemSize == 0) return 0;
    const size_t items = std::min(count, (f->size - f->position) / itemSize);
    std::memcpy(out, f->data + f->position, items * itemSize);
    f->position += items * itemSize;
    return items;
}

// A target outside the data returns -1 and leaves the position as it was. The end itself is a
// valid target, and Read then returns 0.
int Seek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(f->position) : ogg_int64_t(f->size);
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(f->size)) return -1;
    f->position = size_t(to);
    return 0;
}

long Tell(void* source) { return long(static_cast<MemoryFile*>(source)->position); }

std::string DescribeVorbisError(long code) {
    switch (code) {
    case OV_ENOTVORBIS: return "not an Ogg Vorbis stream";
    case OV_EREAD: return "the Ogg stream ends early (truncated file?)";
    case OV_EVERSION: return "the Vorbis stream is of an unknown version";
    case OV_EBADHEADER: return "the Vorbis headers are corrupt";
    case OV_EFAULT: return "the decoder failed on this stream";
    case OV_HOLE:
    case OV_EBADLINK: return "the Ogg stream is corrupt";
    default: return "the Ogg stream is corrupt (decoder error " + std::to_string(code) + ")";
    }
}

} // namespace

bool OggReader::LooksLikeOgg(const uint8_t* data, size_t size) { return size >= 4 && std::memcmp(data, "OggS", 4) == 0; }

namespace {

// Opens the stream and checks its format; on success `vorbis` is open and
// the caller clears it.
bool Open(MemoryFile& file, OggVorbis_File& vorbis, std::string& error) {
    if (file.size > size_t(std::numeric_limits<int>::max())) {
        error = "the file is too large";
        return false;
    }
    // The decoder would hunt for a stream further in (and leaks a little when
    // it finds a broken one there): a clip starts with its first page.
    if (!OggReader::LooksLikeOgg(file.data, file.size)) {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    // No close callback, since the bytes belong to the caller. The decoder keeps the pointer to
    // `file`, so `file` must outlive `vorbis`.
    const ov_callbacks callbacks{Read, Seek, nullptr, Tell};
    // A failed open releases what it had set up, so only the failures further down need ov_clear.
    if (const int code = ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks); code < 0) {
        error = DescribeVorbisError(code);
        return false;
    }
    const vorbis_info* info = ov_info(&vorbis, -1);
    if (!info || info->channels < 1 || info->channels > 2) {
        error = std::to_string(info ? info->channels : 0) + " channels; only mono and stereo clips are played";
        ov_clear(&vorbis);
        return false;
    }
    if (info->rate < long(OggReader::MinFrequency) || info->rate > long(OggReader::MaxFrequency)) {
        error = std::to_string(info->rate) + " samples a second; clips are played at " +
                std::to_string(OggReader::MinFrequency) + " to " + std::to_string(OggReader::MaxFrequency);
        ov_clear(&vorbis);
        return false;
    }
    return true;
}

} // namespace

bool OggReader::ReadHeader(const uint8_t* data, size_t size, DecodedSound& out, std::string& error) {
    MemoryFile file{data, size};
    OggVorbis_File vorbis;
    if (!Open(file, vorbis, error)) return false;
    const vorbis_info* info = ov_info(&vorbis, -1);
    const ogg_int64_t frames = ov_pcm_total(&vorbis, 0); // the first logical stream: the one that plays
    out.channels = info->channels;
    out.frequency = int(info->rate);
    out.samples.clear();
    // This frees the structure `info` points to, so channels and rate have to be copied out first.
    ov_clear(&vorbis);
    if (frames <= 0) {
        error = "the stream holds no samples";
        return false;
    }
    // Computed in 64 bits. At 48000 Hz the limit is 600 * 48000 = 28,800,000 frames.
    if (frames > ogg_int64_t(MaxSeconds) * out.frequency) {
        error = "longer than " + std::to_string(MaxSeconds) + " seconds";
        return false;
    }
    out.frames = size_t(frames);
    return true;
}

bool OggReader::Decode(const uint8_t* data, size_t size, DecodedSound& out, std::string& error) {
    MemoryFile file{data, size};
    OggVorbis_File vorbis;
    if (!Open(file, vorbis, error)) return false;
    const vorbis_info* info = ov_info(&vorbis, -1);
    const int channels = info->channels;
    out.channels = channels;
    out.frequency = int(info->rate);
    out.samples.clear();
    // The length in the stream is only a claim; the decoded samples count.
    const size_t maxSamples = size_t(MaxSeconds) * size_t(info->rate) * size_t(channels);
    // Reserving only saves reallocations. The cap keeps a false length from claiming more memory
    // than the limit allows: 600 seconds of 44100 Hz stereo are 52,920,000 samples.
    if (const ogg_int64_t frames = ov_pcm_total(&vorbis, -1); frames > 0)
        out.samples.reserve(std::min(size_t(frames) * size_t(channels), maxSamples));

    char buffer[8192];
    long lastError = 0;
    for (;;) {
        int section = 0;
        // Asks for little-endian, 2-byte, signed words. The result counts bytes: 4096 bytes are
        // 2048 samples, or 1024 stereo frames.
        const long bytes = ov_read(&vorbis, buffer, sizeof buffer, 0, 2, 1, &section);
        if (bytes == 0) break;
        if (bytes < 0) {
            // A hole or a bad packet: keep what decoded, as a player would.
            lastError = bytes;
            // After a hole the decoder can go on with the next packets; other errors end the loop.
            if (bytes == OV_HOLE) continue;
            break;
        }
        // A new logical stream may change the format: only the first plays.
        if (section != 0) break;
        const auto* samples = reinterpret_cast<const int16_t*>(buffer);
        out.samples.insert(out.samples.end(), samples, samples + bytes / 2);
        // Tested after each block, so the vector passes the limit by one block at most. Exactly
        // MaxSeconds is accepted.
        if (out.samples.size() > maxSamples) {
            ov_clear(&vorbis);
            out.samples.clear();
            error = "longer than " + std::to_string(MaxSeconds) + " seconds";
            return false;
        }
    }
    ov_clear(&vorbis);
    // Drops an unpaired last sample so that frames * channels equals the size: 2001 stereo samples
    // become 2000, or 1000 frames.
    out.samples.resize(out.samples.size() - out.samples.size() % size_t(channels));
    if (out.samples.empty()) {
        // A decoding error is reported only when nothing was decoded; otherwise the partial clip
        // counts as a success.
        error = lastError != 0 ? DescribeVorbisError(lastError) : "the stream holds no samples";
        return false;
    }
    out.frames = out.samples.size() / size_t(channels);
    return true;
}

} // namespace wf
