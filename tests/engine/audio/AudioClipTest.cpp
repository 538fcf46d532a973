/*
 * Checks how sound files become clips of 16-bit samples, from bytes in memory and from files on
 * disk. WAV input is built from a recipe that a test alters in one place, so each result or error
 * can be traced to that change; Ogg input is taken from the shipped sounds, whole or damaged on
 * purpose. Decoding reports failure through an error string that starts with the clip's name,
 * while the loaders that take a path write it to the log and return no clip. An Ogg clip decodes
 * its samples on first request, so the order of calls matters where that is tested. Files are
 * written below the test build folder, in subfolders emptied before use.
 */
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggReader.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace wf {
namespace {

using test::MakeWav;
using test::Pcm16;
using test::WavRecipe;

// Fixes the clip's name to "Test", the prefix that the error checks look for.
std::shared_ptr<AudioClip> DecodeBytes(const std::vector<uint8_t>& bytes, std::string& error) {
    return AudioClip::Decode(bytes.data(), bytes.size(), "Test", error);
}

std::filesystem::path TempDir() {
    auto dir = std::filesystem::path(WEBFLING_TEST_BINARY_DIR) / "audio_clip_files";
    std::filesystem::create_directories(dir);
    return dir;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened gives an empty vector, not an error, so a wrong path shows up later
// as a failed decode or size check.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AudioClip, WavSampleFormatsConvertToSixteenBit) {
    struct Case {
        const char* what;
        WavRecipe recipe;
        std::vector<int16_t> expected;
        int channels;
    };
    WavRecipe pcm16;
    pcm16.data = Pcm16({0, 1000, -32768, 32767});
    // The same bytes are read as two channels: the four samples stay as they are, interleaved, but
    // now make two frames instead of four.
    WavRecipe stereo = pcm16;
    stereo.channels = 2;
    WavRecipe pcm8;
    pcm8.bits = 8;
    pcm8.data = {128, 255, 0}; // silence, near the top, the bottom
    WavRecipe pcm24;
    pcm24.bits = 24;
    // Samples are stored with the low byte first, so 00 34 12 is 0x123400. Dropping the lowest
    // byte leaves 0x1234.
    pcm24.data = {0x00, 0x34, 0x12, 0xff, 0xff, 0x80}; // 0x123400 and 0x80ffff
    WavRecipe float32;
    float32.format = 3;
    float32.bits = 32;
    for (float f : {0.5f, -1.0f, 2.0f}) test::Put32(float32.data, std::bit_cast<uint32_t>(f)); // 2.0 is clipped
    WavRecipe padded = pcm16;
    // A chunk of odd size is followed by a padding byte that its size does not count. A reader
    // that forgets the padding lands one byte off and never finds the format chunk.
    padded.junkBeforeFormat = true;

    // 8-bit samples are unsigned around 128, so 255 becomes 127 << 8 = 32512 and 0 becomes -32768.
    // Floats are scaled by 32767 and rounded: 0.5 gives 16383.5 and so 16384, and -1 gives -32767,
    // not -32768.
    const Case cases[] = {
        {"16-bit mono", pcm16, {0, 1000, -32768, 32767}, 1},
        {"16-bit stereo", stereo, {0, 1000, -32768, 32767}, 2},
        {"8-bit unsigned", pcm8, {0, 127 << 8, -32768}, 1},
        {"24-bit keeps the top bytes", pcm24, {0x1234, int16_t(0x80ff)}, 1},
        {"32-bit float", float32, {16384, -32767, 32767}, 1},
        {"odd-sized chunk before fmt", padded, {0, 1000, -32768, 32767}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto clip = DecodeBytes(MakeWav(c.recipe), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->GetChannels(), c.channels);
        EXPECT_EQ(clip->GetFrequency(), 22050);
        EXPECT_EQ(clip->GetSamples(), c.expected);
        EXPECT_EQ(clip->GetSampleFrames(), c.expected.size() / size_t(c.channels));
    }
}

TEST(AudioClip, BrokenWavFilesSayWhatIsWrong) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    // Starts from a valid file of four samples and applies one change, so the expected message can
    // have just one cause.
    auto recipe = [](auto change) {
        WavRecipe s;
        s.data = Pcm16({1, 2, 3, 4});
        change(s);
        return MakeWav(s);
    };
    const std::vector<uint8_t> whole = recipe([](WavRecipe&) {});
    // The data chunk still declares its full 8 bytes, but 5 are left. The reader has to compare
    // the declared size with what is really there before it reads.
    const std::vector<uint8_t> truncated(whole.begin(), whole.end() - 3);

    // The default recipe is 16-bit mono, 2 bytes per frame. That is why a block size of 3 does not
    // match, and why 3 bytes of data are one frame and a half.
    const Case cases[] = {
        {"empty", {}, "the file is empty"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "neither an Ogg Vorbis nor a WAV file"},
        {"no fmt", recipe([](WavRecipe& s) { s.withFormat = false; }), "no 'fmt ' chunk before the sample data"},
        {"no data", recipe([](WavRecipe& s) { s.withData = false; }), "no 'data' chunk"},
        {"truncated data", truncated, "chunk 'data' runs past the end of the file (truncated file?)"},
        {"ADPCM", recipe([](WavRecipe& s) { s.format = 2; }), "unsupported sample format 2"},
        {"six channels", recipe([](WavRecipe& s) { s.channels = 6; }), "6 channels; only mono and stereo"},
        {"zero channels", recipe([](WavRecipe& s) { s.channels = 0; }), "0 channels"},
        {"12-bit", recipe([](WavRecipe& s) { s.bits = 12; }), "12-bit PCM samples are not supported"},
        {"bad block size", recipe([](WavRecipe& s) { s.blockAlignOverride = 3; }), "block size 3 does not match"},
        {"rate zero", recipe([](WavRecipe& s) { s.rate = 0; }), "sample rate 0 Hz is out of range"},
        {"half a frame", recipe([](WavRecipe& s) { s.data = {1, 2, 3}; }), "not a whole number of frames"},
        {"no samples", recipe([](WavRecipe& s) { s.data.clear(); }), "holds no samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(DecodeBytes(c.bytes, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Searching backwards from position 0 can match just at the very start, so this tests for
        // a prefix, not for the name somewhere in the text.
        EXPECT_EQ(error.rfind("Test: ", 0), 0u) << "errors name the clip: " << error;
    }
}

TEST(AudioClip, EveryGameSoundLoadsAsASmallMonoClip) {
    const std::filesystem::path root = WEBFLING_ASSET_ROOT;
    const char* names[] = {"BG",       "Break",    "Break_0",  "Break_1",    "Break_2",   "Puppet", "Puppet_0",
                           "Puppet_1", "Puppet_2", "WebThrow", "WebRelease", "Explosion", "Click"};
    // One capture spans all the sounds, so the final count covers every load in the loop.
    LogCapture log;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto clip = AudioClip::LoadResource(root, std::string("Sounds/") + name);
        ASSERT_TRUE(clip);
        // The clip is named after the last part of the path, without the folder or the extension.
        EXPECT_EQ(clip->GetName(), name);
        EXPECT_EQ(clip->GetChannels(), 1);
        EXPECT_EQ(clip->GetFrequency(), 22050);
        EXPECT_GT(clip->GetLength(), 0.03f);
        // The music bed may run up to 12 seconds; the effects must stay below a second and a half.
        EXPECT_LT(clip->GetLength(), std::string(name) == "BG" ? 12.0f : 1.5f);
        int peak = 0;
        for (int16_t s : clip->GetSamples()) peak = std::max(peak, std::abs(int(s)));
        // 8000 is about a quarter of the 16-bit range, so a file that is valid but silent or
        // nearly so fails here.
        EXPECT_GT(peak, 8000) << "audible";
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
}

TEST(AudioClip, ALoadedClipIsDecodedOnlyWhenItsSamplesAreAskedFor) {
    // The format and length come from the header; the samples, decoded once
    // on the first call, are exactly what a decode at load gave before.
    const std::vector<uint8_t> ogg = ReadFile(std::filesystem::path(WEBFLING_ASSET_ROOT) / "Sounds" / "Explosion.ogg");
    // Decoding straight through the reader gives the reference that the clip's header values and
    // its later samples are compared with.
    DecodedSound eager;
    std::string error;
    ASSERT_TRUE(OggReader::Decode(ogg.data(), ogg.size(), eager, error)) << error;
    auto clip = DecodeBytes(ogg, error);
    ASSERT_TRUE(clip) << error;
    // The checks up to the sample comparison must come before GetSamples, because that call
    // triggers the decode; after it they would no longer show that the length is known from the
    // header alone.
    EXPECT_FALSE(clip->IsDecoded());
    EXPECT_EQ(clip->GetSampleFrames(), eager.frames);
    EXPECT_EQ(clip->GetChannels(), eager.channels);
    EXPECT_EQ(clip->GetFrequency(), eager.frequency);
    EXPECT_EQ(clip->GetSamples(), eager.samples);
    EXPECT_TRUE(clip->IsDecoded());

    // Audio pages overwritten between intact headers: the load accepts what
    // the header claims, and the decode keeps to that length, whatever it finds.
    std::vector<uint8_t> broken = ogg;
    // Bytes from 45% to 90% of the file are replaced by a pattern computed from the index, so the
    // damage is the same on every run. The start and the last tenth stay intact, which keeps the
    // stream recognisable and its length readable.
    for (size_t i = broken.size() * 45 / 100; i < broken.size() * 90 / 100; ++i) broken[i] = uint8_t(i * 7919u);
    auto damaged = DecodeBytes(broken, error);
    ASSERT_TRUE(damaged) << error;
    const size_t claimed = damaged->GetSampleFrames();
    EXPECT_GT(claimed, 0u);
    // Code that has already sized its work by the claimed length must not read past the samples,
    // so the decode has to deliver exactly that many even when the pages are ruined.
    EXPECT_EQ(damaged->GetSamples().size(), claimed * size_t(damaged->GetChannels()));
    EXPECT_EQ(damaged->GetSampleFrames(), claimed);
}

TEST(AudioClip, MusicBedLoopsWithoutAClick) {
    auto clip = AudioClip::LoadResource(WEBFLING_ASSET_ROOT, "Sounds/BG");
    ASSERT_TRUE(clip);
    const auto& s = clip->GetSamples();
    // Where the end joins the start, the jump is no bigger than the steps of
    // the quiet last quarter second: no click at each loop.
    const size_t quarter = size_t(clip->GetFrequency() / 4);
    int maxStep = 0;
    for (size_t i = s.size() - quarter; i < s.size(); ++i) maxStep = std::max(maxStep, std::abs(int(s[i]) - int(s[i - 1])));
    // The lower bound of 1 still allows a jump of one step if the tail is completely flat and
    // maxStep is 0.
    EXPECT_LE(std::abs(int(s.front()) - int(s.back())), std::max(maxStep, 1));
    // Keeps the check above meaningful: a loud, jagged tail would otherwise permit an equally
    // large jump at the loop.
    EXPECT_LT(maxStep, 1000);
}

TEST(AudioClip, ResourcePathsPreferOggThenWav) {
    const auto dir = TempDir() / "prefer";
    // Clears what an earlier run left behind; a stray .ogg next to OnlyWav would change which file
    // is picked.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Sounds");
    WavRecipe wav;
    // Two samples make a WAV of two frames. The real Ogg sound is longer, so the frame count tells
    // which of the two files was loaded.
    wav.data = Pcm16({5, 6});
    WriteFile(dir / "Sounds" / "OnlyWav.wav", MakeWav(wav));
    WriteFile(dir / "Sounds" / "Both.wav", MakeWav(wav));
    WriteFile(dir / "Sounds" / "Both.ogg", ReadFile(std::filesystem::path(WEBFLING_ASSET_ROOT) / "Sounds" / "Click.ogg"));

    LogCapture log;
    auto onlyWav = AudioClip::LoadResource(dir, "Sounds/OnlyWav");
    ASSERT_TRUE(onlyWav);
    EXPECT_EQ(onlyWav->GetSampleFrames(), 2u);
    auto both = AudioClip::LoadResource(dir, "Sounds/Both");
    ASSERT_TRUE(both);
    EXPECT_GT(both->GetSampleFrames(), 2u) << "the .ogg wins";
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
}

TEST(AudioClip, MissingOrBrokenFilesAreLoggedByNameAndGiveNoClip) {
    const auto dir = TempDir() / "broken";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Sounds");
    // The head of a real Ogg file: a valid start, then nothing.
    std::vector<uint8_t> ogg = ReadFile(std::filesystem::path(WEBFLING_ASSET_ROOT) / "Sounds" / "Explosion.ogg");
    // Makes sure that the resize to 60 bytes cuts the file short, where a smaller one would be
    // padded with zeros.
    ASSERT_GT(ogg.size(), 200u);
    ogg.resize(60);
    WriteFile(dir / "Sounds" / "Cut.ogg", ogg);
    std::vector<uint8_t> garbage(300, 0x5a);
    // These four bytes open every Ogg page, so the rest of the garbage gets as far as the Ogg
    // decoder instead of being turned away as an unknown format.
    std::memcpy(garbage.data(), "OggS", 4);
    WriteFile(dir / "Sounds" / "Garbage.ogg", garbage);

    struct Case {
        const char* path;
        const char* expected;
    };
    // A missing resource is reported without an extension, since both were tried. For a damaged
    // file the extension is part of the name, and the wording after it is left to the decoder.
    const Case cases[] = {
        {"Sounds/Nowhere", "Sounds/Nowhere: no .ogg or .wav file"},
        {"Sounds/Cut", "Sounds/Cut.ogg: "},
        {"Sounds/Garbage", "Sounds/Garbage.ogg: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_FALSE(AudioClip::LoadResource(dir, c.path));
        // Exactly one error per failed load: the decoder's reason and the file name come in one
        // line, not as two reports.
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << log.All();
        EXPECT_TRUE(log.Contains(c.expected)) << log.All();
    }

    LogCapture log;
    // LoadFile takes the exact file, so there is no search over extensions and the message names
    // the file as given.
    EXPECT_FALSE(AudioClip::LoadFile(dir / "absent.wav"));
    EXPECT_TRUE(log.Contains("absent.wav: no such file")) << log.All();
}

} // namespace
} // namespace wf
