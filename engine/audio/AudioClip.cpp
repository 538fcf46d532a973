/*
 * Turns Ogg Vorbis or WAV bytes into clips in two stages. Loading reads only the header, so a file
 * with a broken header is refused at once with a message, and the encoded bytes are kept in the
 * clip. The first GetSamples call decodes them under a once flag, fits the result to the header's
 * length and frees the bytes. Trouble found that late can no longer be returned to the loader, so
 * it goes to the log. Clips built from ready samples skip the second stage.
 */
#include "engine/audio/AudioClip.h"

#include "engine/assets/Resources.h"


#include "engine/audio/OggReader.h"
#include "engine/audio/WavReader.h"
#include "engine/core/Assert.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace {

// Clips load through Resources by path ("Sounds/Break": .ogg first, then
// .wav). Here rather than with the level-data registrations, so that any
// program that uses clips at all can load them by path.
[[maybe_unused]] const bool gClipLoader = [] {
    // Runs during static initialisation; the variable exists only to give the lambda something to
    // initialise.
    wf::Resources::RegisterLoader<wf::AudioClip>(wf::AudioClip::FileExtensions(),
                                                 [](const wf::ResourceFile& f, std::string& e) {
                                                     return wf::AudioClip::LoadFile(f.file, f.displayName, e);
                                                 });
    return true;
}();

} // namespace

namespace wf {
namespace {

// Atomic, so clips made on several threads at once still get different ids; counting starts at 1.
std::atomic<uint64_t> gNextClipId{1};

// The content picks the reader, not the extension, so a WAV file named .ogg still decodes. The
// probes come in the same order as in ReadSoundHeader, so both stages choose the same reader for
// the same bytes.
bool DecodeSound(const uint8_t* data, size_t size, DecodedSound& sound, std::string& reason) {
    if (OggReader::LooksLikeOgg(data, size)) return OggReader::Decode(data, size, sound, reason);
    if (WavReader::LooksLikeWav(data, size)) return WavReader::Decode(data, size, sound, reason);
    reason = size == 0 ? "the file is empty" : "neither an Ogg Vorbis nor a WAV file";
    return false;
}

bool ReadSoundHeader(const uint8_t* data, size_t size, DecodedSound& sound, std::string& reason) {
    if (OggReader::LooksLikeOgg(data, size)) return OggReader::ReadHeader(data, size, sound, reason);
    if (WavReader::LooksLikeWav(data, size)) return WavReader::ReadHeader(data, size, sound, reason);
    reason = size == 0 ? "the file is empty" : "neither an Ogg Vorbis nor a WAV file";
    return false;
}

} // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples)
    : _name(std::move(name)), _channels(channels), _frequency(frequency), _frames(0), _samples(std::move(samples)),
      _decoded(true), _id(gNextClipId.fetch_add(1)) {
    WF_ASSERT(channels == 1 || channels == 2, "a clip is mono or stereo");
    WF_ASSERT(frequency > 0, "a clip has a positive sample rate");
    WF_ASSERT(_samples.size() % size_t(channels) == 0, "a clip holds whole frames");
    // Worked out here rather than in the initialiser list, so the channel count is checked before
    // it divides: 2000 stereo samples make 1000 frames.
    _frames = _samples.size() / size_t(channels);
    // With the flag unspent, the first GetSamples would run DecodeNow on the empty _encoded and
    // overwrite the samples.
    std::call_once(_decodeOnce, [] {}); // nothing left to decode
}

AudioClip::AudioClip(std::string name, const DecodedSound& header, std::vector<uint8_t> encoded)
    : _name(std::move(name)), _channels(header.channels), _frequency(header.frequency), _frames(header.frames),
      _encoded(std::move(encoded)), _id(gNextClipId.fetch_add(1)) {
    WF_ASSERT(_channels == 1 || _channels == 2, "a clip is mono or stereo");
    WF_ASSERT(_frequency > 0, "a clip has a positive sample rate");
}

const std::vector<int16_t>& AudioClip::GetSamples() const {
    // Threads that arrive during the decode wait for it to end. The samples do not change
    // afterwards, so the returned reference stays good for as long as the clip lives.
    std::call_once(_decodeOnce, [this] { DecodeNow(); });
    return _samples;
}

void AudioClip::DecodeNow() const {
    DecodedSound sound;
    std::string reason;
    if (!DecodeSound(_encoded.data(), _encoded.size(), sound, reason)) {
        Log::Error("audio clip ", _name, ": ", reason, "; it plays as silence");
    } else if (sound.channels != _channels || sound.frequency != _frequency) {
        Log::Error("audio clip ", _name, ": the stream changes its format after its header; it plays as silence");
        // Samples laid out for another channel count or rate would play garbled; without them the
        // resize below fills the whole length with zeros.
        sound.samples.clear();
    } else if (sound.frames != _frames) {
        Log::Warning("audio clip ", _name, ": the header claims ", _frames, " frames, the stream holds ", sound.frames,
                     "; kept at the claimed length");
    }
    _samples = std::move(sound.samples);
    // For a header of 1000 stereo frames the result is 2000 samples: a stream of 900 frames gains
    // 200 zeros, one of 1100 loses its last 200 samples.
    _samples.resize(_frames * size_t(_channels)); // silence where the stream fell short
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(_encoded);
    // Pairs with the acquire in IsDecoded, so a thread that reads true also sees the finished
    // samples. It is set after a failed decode too, as there is no second attempt.
    _decoded.store(true, std::memory_order_release);
}

const std::vector<std::string>& AudioClip::FileExtensions() {
    static const std::vector<std::string> extensions{".ogg", ".wav"};
    return extensions;
}

std::shared_ptr<AudioClip> AudioClip::Decode(const uint8_t* data, size_t size, std::string name, std::string& error) {
    DecodedSound header;
    std::string reason;
    if (!ReadSoundHeader(data, size, header, reason)) {
        error = name + ": " + reason;
        return nullptr;
    }
    // Copies the bytes, so the caller may free its buffer while the clip is still undecoded.
    return std::make_shared<AudioClip>(std::move(name), header, std::vector<uint8_t>(data, data + size));
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string_view displayName,
                                               std::string& error) {
    const std::string shown = displayName.empty() ? file.string() : std::string(displayName);
    auto read = Files::ReadBytes(file);
    if (!read) {
        error = read.ErrorText(); // names the file itself
        return nullptr;
    }
    std::vector<uint8_t>& bytes = read.Value();
    std::string reason;
    DecodedSound header;
    if (!ReadSoundHeader(bytes.data(), bytes.size(), header, reason)) {
        error = shown + ": " + reason;
        return nullptr;
    }
    // The clip is named by the bare stem, "Break" for "Sounds/Break.ogg", while errors carry the
    // longer shown name.
    return std::make_shared<AudioClip>(file.stem().string(), header, std::move(bytes));
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
    std::string error;
    auto clip = LoadFile(file, {}, error);
    if (!clip) Log::Error("audio clip ", error);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::filesystem::path& assetRoot, std::string_view resourcePath) {
    for (const std::string& extension : FileExtensions()) {
        // The extension is appended as text, so a dot in the name survives: "Sounds/v1.2" becomes
        // "Sounds/v1.2.ogg".
        const std::filesystem::path file = assetRoot / (std::string(resourcePath) + extension);
        std::error_code ec;
        // The error_code form does not throw on a file system error; such a path counts as absent.
        if (!std::filesystem::exists(file, ec)) continue;
        std::string error;
        auto clip = LoadFile(file, std::string(resourcePath) + extension, error);
        if (!clip) Log::Error("audio clip ", error);
        return clip; // a broken first choice is reported, not silently replaced by the next
    }
    Log::Error("audio clip ", resourcePath, ": no .ogg or .wav file under ", assetRoot.string());
    return nullptr;
}

} // namespace wf
