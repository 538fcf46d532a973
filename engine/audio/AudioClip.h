#pragma once
// A sound in memory: 16-bit samples, mono or stereo, at the file's own rate.
// A clip loaded from a file keeps the file's bytes and only its format and
// length until its samples are first asked for (a real device playing it):
// with no device (headless, tests) nothing is ever decoded, yet the length
// and format are known from the start. Immutable as seen from outside, so
// backends share it freely (OpenAL keeps one buffer per clip for as long as
// the clip lives); the one decode is guarded for callers on any thread.
// Only mono clips are placed in space; stereo ones always play as recorded.
//
// Invariant: GetSamples().size() == GetSampleFrames() * GetChannels(). A
// stream that proves shorter than its header claimed is padded with silence
// (longer: cut) and said once in the log, so the length never changes.
//
// Loading never throws: a missing or broken file gives nullptr and a message
// naming the file. For the asset module, "Sounds/<name>" resolves through
// FileExtensions() (".ogg" first, then ".wav") and LoadFile(file, name, error):
//   Resources::RegisterLoader<AudioClip>(AudioClip::FileExtensions(),
//       [](const ResourceFile& f, std::string& e) { return AudioClip::LoadFile(f.file, f.displayName, e); });
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/DecodedSound.h"

namespace wf {

class AudioClip {
public:
    // samples: interleaved, a whole number of frames; channels 1 or 2.
    AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples);
    // Not decoded yet: the file's bytes and what its header says (checked by
    // the reader's ReadHeader).
    AudioClip(std::string name, const DecodedSound& header, std::vector<uint8_t> encoded);

    // The extensions a resource path tries, in order.
    static const std::vector<std::string>& FileExtensions();
    // Reads and decodes a file (by its content: Ogg Vorbis or WAV). nullptr
    // with `error` set ("<displayName>: <reason>") on failure; logs nothing.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string_view displayName,
                                               std::string& error);
    // The same, logging the error.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);
    // A resource path under an asset root ("Sounds/Break"), trying each of
    // FileExtensions(); logs and returns nullptr when none loads.
    static std::shared_ptr<AudioClip> LoadResource(const std::filesystem::path& assetRoot, std::string_view resourcePath);
    // Bytes in memory; `name` names the clip and the source in errors.
    static std::shared_ptr<AudioClip> Decode(const uint8_t* data, size_t size, std::string name, std::string& error);

    const std::string& GetName() const { return _name; }
    int GetChannels() const { return _channels; }
    int GetFrequency() const { return _frequency; }
    // Frames (samples per channel).
    size_t GetSampleFrames() const { return _frames; }
    // Seconds.
    float GetLength() const { return float(double(GetSampleFrames()) / _frequency); }
    // Decodes the clip on the first call.
    const std::vector<int16_t>& GetSamples() const;
    bool IsDecoded() const { return _decoded.load(std::memory_order_acquire); }
    // Process-unique, never reused.
    uint64_t GetId() const { return _id; }

private:
    void DecodeNow() const;

    std::string _name;
    int _channels;
    int _frequency;
    size_t _frames;
    // Written once, under _decodeOnce; read only after it.
    mutable std::vector<int16_t> _samples;
    mutable std::vector<uint8_t> _encoded; // emptied by the decode
    mutable std::once_flag _decodeOnce;
    mutable std::atomic<bool> _decoded{false};
    uint64_t _id;
};

} // namespace wf
