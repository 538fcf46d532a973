/*
 * Converts WAV files in memory to 16-bit samples. Decode and ReadHeader share Read, which walks
 * the chunks in file order: 'fmt ' goes to ReadFormat, and the first 'data' chunk ends the walk,
 * with or without conversion. ReadFormat's checks are what make the later division and the
 * per-sample reads valid, so a format must pass there before ConvertSample sees it.
 */
#include "engine/audio/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wf {
namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
// Marks a header whose actual sample format is stored further on, in its extension.
constexpr uint16_t FormatExtensible = 0xFFFE;

uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Built byte by byte, so neither alignment nor the host's byte order matters. The casts come
// before the shifts because a high byte moved up by 24 could overflow an int.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The name ends up in error messages, so bytes outside printable ASCII become '?'.
std::string ChunkName(const uint8_t* p) {
    std::string name(reinterpret_cast<const char*>(p), 4);
    for (char& c : name)
        if (c < 32 || c > 126) c = '?';
    return name;
}

// NaN has to go first, since neither the clamp nor lround handles it. 1.0 gives 32767, -1.0 gives
// -32767 and 0.5 gives 16384; louder values are cut off.
int16_t FromFloat(double v) {
    if (!(v == v)) return 0; // NaN
    v = std::clamp(v, -1.0, 1.0);
    return int16_t(std::lround(v * 32767.0));
}

struct Format {
    uint16_t code = 0;
    int channels = 0;
    int frequency = 0;
    int blockAlign = 0;
    int bits = 0;
};

// On success the format is PCM or float with 1 or 2 channels, and blockAlign is at least 1 and
// exactly fits the samples. On failure `f` may be partly filled.
bool ReadFormat(const uint8_t* p, uint32_t size, Format& f, std::string& error) {
    if (size < 16) {
        error = "the 'fmt ' chunk is too short (" + std::to_string(size) + " bytes)";
        return false;
    }
    f.code = ReadU16(p);
    f.channels = ReadU16(p + 2);
    // Rates too large for an int turn negative and fail the range check below.
    f.frequency = int(ReadU32(p + 4));
    f.blockAlign = ReadU16(p + 12);
    f.bits = ReadU16(p + 14);
    if (f.code == FormatExtensible) {
        // The sub-format lies beyond the 16 bytes checked above, so the longer form needs its own
        // test.
        if (size < 40) {
            error = "the extensible 'fmt ' chunk is too short (" + std::to_string(size) + " bytes)";
            return false;
        }
        f.code = ReadU16(p + 24); // the first two bytes of the sub-format GUID
    }
    if (f.code != FormatPcm && f.code != FormatFloat) {
        error = "unsupported sample format " + std::to_string(f.code) + " (only PCM and 32/64-bit float)";
        return false;
    }
    if (f.channels < 1 || f.channels > 2) {
        error = std::to_string(f.channels) + " channels; only mono and stereo clips are played";
        return false;
    }
    if (f.frequency < 1000 || f.frequency > 192000) {
        error = "sample rate " + std::to_string(f.frequency) + " Hz is out of range";
        return false;
    }
    const bool pcmOk = f.code == FormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floatOk = f.code == FormatFloat && (f.bits == 32 || f.bits == 64);
    if (!pcmOk && !floatOk) {
        error = std::to_string(f.bits) + "-bit " + (f.code == FormatPcm ? "PCM" : "float") + " samples are not supported";
        return false;
    }
    // 16-bit stereo needs 2 * 16 / 8 = 4. Formats that pad samples to a wider container are
    // refused, because Read steps through the data by bits / 8.
    if (f.blockAlign != f.channels * f.bits / 8) {
        error = "block size " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
                " channels of " + std::to_string(f.bits) + " bits";
        return false;
    }
    return true;
}

// Reads bits / 8 bytes at `p` and relies on ReadFormat having accepted the combination.
int16_t ConvertSample(const uint8_t* p, const Format& f) {
    if (f.code == FormatFloat) {
        if (f.bits == 32) {
            float v;
            // Copied because `p` need not be aligned for a float.
            std::memcpy(&v, p, 4);
            return FromFloat(v);
        }
        double v;
        std::memcpy(&v, p, 8);
        return FromFloat(v);
    }
    switch (f.bits) {
    // The middle value 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
    case 8: return int16_t((int(p[0]) - 128) << 8); // 8-bit WAV is unsigned
    case 16: return int16_t(ReadU16(p));
    // The bytes 56 34 12 (hex) hold 0x123456 and give 0x1234; the lowest byte is dropped, not
    // rounded.
    case 24: return int16_t(ReadU16(p + 1));         // keep the top 16 bits
    default: return int16_t(ReadU16(p + 2));
    }
}

} // namespace

bool WavReader::LooksLikeWav(const uint8_t* data, size_t size) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

namespace {

// Fills `out` only once the data chunk has passed its checks, so a failure leaves it untouched.
bool Read(const uint8_t* data, size_t size, DecodedSound& out, std::string& error, bool convert) {
    if (!WavReader::LooksLikeWav(data, size)) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    Format format;
    bool haveFormat = false;
    size_t pos = 12;
    // A chunk header needs 8 bytes; fewer left at the end are ignored.
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        const uint32_t chunkSize = ReadU32(chunk + 4);
        const size_t bodyStart = pos + 8;
        // The loop condition keeps bodyStart within size, so the subtraction cannot wrap, whereas
        // adding a huge chunkSize to bodyStart might.
        if (chunkSize > size - bodyStart) {
            error = "chunk '" + ChunkName(chunk) + "' runs past the end of the file (truncated file?)";
            return false;
        }
        const uint8_t* body = data + bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!ReadFormat(body, chunkSize, format, error)) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "no 'fmt ' chunk before the sample data";
                return false;
            }
            if (chunkSize % uint32_t(format.blockAlign) != 0) {
                error = "the sample data (" + std::to_string(chunkSize) + " bytes) is not a whole number of frames";
                return false;
            }
            // 4000 bytes of 16-bit stereo are 4000 / 4 = 1000 frames.
            const size_t frames = chunkSize / uint32_t(format.blockAlign);
            if (frames == 0) {
                error = "the file holds no samples";
                return false;
            }
            const int bytesPerSample = format.bits / 8;
            out.channels = format.channels;
            out.frequency = format.frequency;
            out.frames = frames;
            out.samples.clear();
            if (!convert) return true;
            out.samples.resize(frames * size_t(format.channels));
            // samples.size() * bytesPerSample equals chunkSize, so the last read ends exactly at
            // the end of the chunk.
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = ConvertSample(body + i * size_t(bytesPerSample), format);
            return true;
        }
        // Unknown chunks are skipped here as well. A 5-byte body starting at 20 puts the next
        // chunk at 20 + 5 + 1 = 26.
        pos = bodyStart + chunkSize + (chunkSize & 1u); // chunks are padded to even sizes
    }
    error = haveFormat ? "no 'data' chunk" : "no 'fmt ' chunk";
    return false;
}

} // namespace

bool WavReader::Decode(const uint8_t* data, size_t size, DecodedSound& out, std::string& error) {
    return Read(data, size, out, error, true);
}

// Runs the same checks as Decode, and conversion cannot fail, so a file accepted here has a valid
// layout for decoding too.
bool WavReader::ReadHeader(const uint8_t* data, size_t size, DecodedSound& out, std::string& error) {
    return Read(data, size, out, error, false);
}

} // namespace wf
