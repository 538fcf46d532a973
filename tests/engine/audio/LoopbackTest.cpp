/*
 * Plays sounds through OpenAL's loopback device and checks the rendered samples themselves: how
 * loud each side is, at what pitch, and when they fall silent. The fixture hands the device to
 * AudioSystem and keeps a raw pointer to pull samples from. Render alternates engine ticks with
 * blocks of output, and the two measuring helpers reduce that interleaved stereo to numbers. The
 * last test does without the fixture, because it has to start a source before the loopback device
 * is put in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace wf {
namespace {

// Output rate in frames per second. The clips are made at the same rate, so at pitch 1 one clip
// frame fills one output frame.
constexpr int Rate = 44100;

struct Levels {
    double left = 0, right = 0; // RMS
};

// Sums the squares for each side, then takes the root of their mean. skipFrames leaves out the
// first frames, where a change may still be settling. If nothing remains to measure, n is 0 and
// both levels stay 0.
Levels Measure(const std::vector<float>& stereo, size_t skipFrames = 0) {
    Levels l;
    const size_t frames = stereo.size() / 2;
    size_t n = 0;
    for (size_t i = skipFrames; i < frames; ++i, ++n) {
        l.left += double(stereo[2 * i]) * stereo[2 * i];
        l.right += double(stereo[2 * i + 1]) * stereo[2 * i + 1];
    }
    if (n) {
        l.left = std::sqrt(l.left / double(n));
        l.right = std::sqrt(l.right / double(n));
    }
    return l;
}

// Frequency of the left channel from its upward zero crossings.
double MeasureFrequency(const std::vector<float>& stereo) {
    const size_t frames = stereo.size() / 2;
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = 1; i < frames; ++i)
        if (stereo[2 * (i - 1)] < 0 && stereo[2 * i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    // A single crossing bounds no whole cycle, and last - first would be a division by zero.
    if (crossings < 2) return 0;
    // The crossings enclose one cycle fewer than their count. At 441 Hz a cycle is 100 frames, so
    // 11 crossings lie 1000 frames apart and give 10 * 44100 / 1000 = 441.
    return double(crossings - 1) * Rate / double(last - first);
}

// Sources on OpenAL's loopback device: nothing reaches a speaker, and every
// rendered block is what would have been heard.
class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto backend = OpenAlBackend::OpenLoopback(Rate, error);
        ASSERT_TRUE(backend) << error;
        // Taken before the move, which gives the backend to AudioSystem; from then on this pointer
        // only borrows it.
        device = backend.get();
        AudioSystem::Get().SetBackend(std::move(backend));
        listener = &GameObject::Create("Camera").AddComponent<AudioListener>();
        source = &GameObject::Create("Speaker").AddComponent<AudioSource>();
        source->clip = test::MakeSine(441, 1.0f, Rate);
    }
    // Renders seconds of sound in frame-sized blocks, ticking the engine in
    // between as the game would.
    std::vector<float> Render(float seconds) {
        std::vector<float> out;
        // 441 frames, exactly the 0.01 s each tick advances, so engine time and rendered sound
        // stay in step. A length that is not a multiple of this is rounded up to a whole block.
        const int block = Rate / 100;
        for (int done = 0; done < int(seconds * Rate); done += block) {
            // Ticking first lets changes the test has just made reach the device before the block
            // is rendered.
            engine.Tick(0.01f);
            auto samples = device->RenderSamples(block);
            out.insert(out.end(), samples.begin(), samples.end());
        }
        return out;
    }

    // Built with the fixture, so it exists before SetUp creates any object. The pointers below own
    // nothing; if SetUp's assertion fails they stay null and the test body is not run.
    Engine engine;
    OpenAlBackend* device = nullptr;
    AudioListener* listener = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(Loopback, PlaysUntilTheEndOfTheClipThenFallsSilent) {
    EXPECT_EQ(Measure(Render(0.1f)).left, 0) << "nothing before Play";
    source->Play();
    const Levels playing = Measure(Render(0.5f), Rate / 50);
    // A 0.5-amplitude sine is 0.35 RMS; centred, each side gets a share.
    EXPECT_GT(playing.left, 0.1);
    EXPECT_NEAR(playing.left, playing.right, 0.01) << "a 2D source is centred";
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->GetTime(), 0.5f, 0.03f);

    // 0.5 s + 0.6 s passes the end of the 1 s clip, which also rewinds the time to 0.
    Render(0.6f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->GetTime(), 0);
    EXPECT_EQ(Measure(Render(0.2f)).left, 0);
}

TEST_F(Loopback, LoopingGoesOnPastTheEnd) {
    source->loop = true;
    source->Play();
    // 1.3 s into a 1 s loop is 0.3 s into its second round.
    Render(1.3f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->GetTime(), 0.3f, 0.03f);
    EXPECT_GT(Measure(Render(0.2f)).left, 0.1);
}

TEST_F(Loopback, PitchChangesTheRateOfPlayback) {
    struct Case {
        float pitch;
        double frequency; // heard, from a 441 Hz clip
    };
    // GetTime counts clip seconds, so 0.4 s of output moves it 0.8 s at pitch 2 and 0.2 s at pitch
    // 0.5. Even the fastest case stays inside the 1 s clip.
    for (const Case& c : {Case{1, 441}, Case{2, 882}, Case{0.5f, 220.5}}) {
        SCOPED_TRACE(c.pitch);
        source->pitch = c.pitch;
        source->Play();
        const auto samples = Render(0.4f);
        EXPECT_NEAR(MeasureFrequency(samples), c.frequency, c.frequency * 0.01);
        EXPECT_NEAR(source->GetTime(), 0.4f * c.pitch, 0.03f * c.pitch);
        source->Stop();
    }
}

TEST_F(Loopback, PositionPansBetweenTheEars) {
    source->spatialBlend = 1;
    source->loop = true;
    struct Case {
        const char* what;
        Vec3 sourceAt;
        float listenerYaw;
        int louder; // -1 left, +1 right, 0 even
    };
    // Yaw turns the ears, not the world: at 180 degrees a source at x = -2 is on the right, and at
    // 90 degrees the listener faces +X, so x = 2 lies straight ahead.
    const Case cases[] = {
        {"to the left", {-2, 0, 0}, 0, -1},
        {"to the right", {2, 0, 0}, 0, +1},
        {"ahead", {0, 0, 2}, 0, 0},
        {"left of a listener turned round", {-2, 0, 0}, 180, +1},
        {"ahead of a listener turned right", {2, 0, 0}, 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source->GetTransform().SetPosition(c.sourceAt);
        listener->GetTransform().SetEulerAngles({0, c.listenerYaw, 0});
        source->Play();
        const Levels l = Measure(Render(0.2f), Rate / 20);
        // Without this, silence would pass the even case, where 0 is near 0.
        ASSERT_GT(l.left + l.right, 0.05);
        if (c.louder < 0) {
            EXPECT_GT(l.left, 2 * l.right);
        } else if (c.louder > 0) {
            EXPECT_GT(l.right, 2 * l.left);
        } else {
            EXPECT_NEAR(l.left, l.right, 0.02 * (l.left + l.right));
        }
        source->Stop();
    }
}

TEST_F(Loopback, VolumeMuteDistanceAndPauseScaleWhatIsHeard) {
    // The renders before the pause use up about 0.9 s of the 1 s clip and the last one reaches its
    // end, so the source loops and the final check wraps the expected time with fmod.
    source->loop = true;
    source->Play();
    const double full = Measure(Render(0.2f), Rate / 20).left;

    source->volume = 0.5f;
    EXPECT_NEAR(Measure(Render(0.2f), Rate / 20).left, full * 0.5, full * 0.03);
    source->mute = true;
    EXPECT_EQ(Measure(Render(0.1f), Rate / 50).left, 0);
    source->mute = false;
    source->volume = 1;

    // Inverse distance from 1 m: 4 m ahead is a quarter as loud.
    source->spatialBlend = 1;
    source->GetTransform().SetPosition({0, 0, 1});
    const double near = Measure(Render(0.2f), Rate / 20).left;
    source->GetTransform().SetPosition({0, 0, 4});
    EXPECT_NEAR(Measure(Render(0.2f), Rate / 20).left, near / 4, near * 0.03);

    engine.SetPaused(true);
    const float pausedAt = source->GetTime();
    EXPECT_EQ(Measure(Render(0.2f), Rate / 50).left, 0);
    EXPECT_NEAR(source->GetTime(), pausedAt, 1e-3);
    engine.SetPaused(false);
    Render(0.1f);
    EXPECT_NEAR(source->GetTime(), std::fmod(pausedAt + 0.1f, 1.0f), 0.03f);
}

TEST_F(Loopback, BuffersAreSharedAndFreedWithTheirClip) {
    auto other = &GameObject::Create("Other").AddComponent<AudioSource>();
    other->clip = source->clip;
    source->Play();
    other->Play();
    // Two sources playing the same clip object need only one buffer.
    EXPECT_EQ(device->GetBufferCount(), 1u);
    source->PlayOneShot(test::MakeSine(1000, 0.05f, Rate));
    EXPECT_EQ(device->GetBufferCount(), 2u);
    Render(0.1f);
    EXPECT_EQ(device->GetBufferCount(), 1u) << "the finished one-shot's clip is gone, and its buffer";
    Destroy(other->GetGameObject());
    Destroy(source->GetGameObject());
    // Ticks let the destruction take effect. Both source pointers dangle afterwards and must not
    // be used.
    Render(0.02f);
    EXPECT_EQ(device->GetBufferCount(), 0u);
}

TEST(AudioBackendSwitch, APlayingSourceCarriesOnWhereItWas) {
    Engine engine;
    auto& source = GameObject::Create("Music").AddComponent<AudioSource>();
    source.clip = test::MakeSine(441, 2.0f, Rate);
    source.Play();
    for (int i = 0; i < 5; ++i) engine.Tick(0.1f);
    ASSERT_NEAR(source.GetTime(), 0.5f, 1e-4);

    std::string error;
    auto backend = OpenAlBackend::OpenLoopback(Rate, error);
    ASSERT_TRUE(backend) << error;
    OpenAlBackend& device = *backend;
    AudioSystem::Get().SetBackend(std::move(backend));
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.GetTime(), 0.5f, 0.01f);
    // No tick comes between the switch and this render, so SetBackend itself must have restarted
    // the voice on the new device.
    EXPECT_GT(Measure(device.RenderSamples(Rate / 10)).left, 0.1);
}

} // namespace
} // namespace wf
