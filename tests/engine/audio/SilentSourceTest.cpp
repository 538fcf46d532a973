/*
 * Checks playback rules on the silent backend, where no samples are rendered and time moves only
 * as the engine ticks. That makes positions predictable: a test plays a source, runs a fixed
 * number of frames and compares GetTime with frames * dt * pitch. What a source sends to its
 * backend is read back through the voice parameters. The tests also cover pausing, one-shots,
 * listener space, and the release of voices when sources are disabled or destroyed.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace wf {
namespace {

// One source with a 1 s clip on the silent backend, the one every headless run gets.
class SilentSource : public ::testing::Test {
protected:
    void SetUp() override {
        // Silent() casts the backend without checking its type, so every test depends on this
        // assertion.
        ASSERT_TRUE(AudioSystem::Get().IsSilent());
        source = &GameObject::Create("Speaker").AddComponent<AudioSource>();
        source->clip = test::MakeSine(440, 1.0f);
    }
    SilentBackend& Silent() { return static_cast<SilentBackend&>(AudioSystem::Get().GetBackend()); }
    // Advances the engine by frames * dt seconds; with the app running, a source at pitch 1 moves
    // by the same amount.
    void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }

    Engine engine;
    AudioSource* source = nullptr;
};

TEST_F(SilentSource, TimeAdvancesWithRealTimeAndPitch) {
    struct Case {
        float pitch;
        float timeScale;
        float expected; // after 0.4 s of frames
    };
    // Pitch scales the clip's time but the game's time scale does not: at scale 0 the sound still
    // gets 0.4 s in. Pitch 0 holds the position while the source still counts as playing.
    const Case cases[] = {{1, 1, 0.4f}, {2, 1, 0.8f}, {0.5f, 1, 0.2f}, {0, 1, 0}, {1, 0, 0.4f}, {1, 0.25f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " time scale " << c.timeScale);
        Time::SetTimeScale(c.timeScale);
        source->pitch = c.pitch;
        // The source is still playing from the previous case; Play takes it back to 0.
        source->Play();
        Run(4, 0.1f);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_NEAR(source->GetTime(), c.expected, 1e-4);
        EXPECT_NEAR(source->GetTimeSamples(), c.expected * 44100, 2);
    }
}

TEST_F(SilentSource, AGameSoundPlaysToItsEndWithoutBeingDecoded) {
    // No device: the clip's length comes from its header, and playing it
    // through to its end never needs a sample.
    auto clip = AudioClip::LoadResource(WEBFLING_ASSET_ROOT, "Sounds/Explosion");
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->IsDecoded());
    const float length = clip->GetLength();
    EXPECT_GT(length, 0.1f);
    source->clip = clip;
    source->Play();
    // Stops short of the end, then crosses it. For a 1.02 s clip, 20 - 1 = 19 frames reach 0.95 s,
    // and three more reach 1.1 s. The length check above guarantees at least one frame here.
    Run(int(length / 0.05f) - 1, 0.05f);
    EXPECT_TRUE(source->IsPlaying());
    Run(3, 0.05f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(clip->IsDecoded());
    // A real need decodes it, at the length the header gave.
    EXPECT_EQ(clip->GetSamples().size(), clip->GetSampleFrames());
    EXPECT_TRUE(clip->IsDecoded());
    EXPECT_EQ(clip->GetLength(), length);
}

TEST_F(SilentSource, StopsAtTheEndUnlessLooping) {
    source->Play();
    Run(3, 0.3f);
    EXPECT_TRUE(source->IsPlaying());
    Run(1, 0.3f); // 1.2 s into a 1 s clip
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->GetTime(), 0);

    source->loop = true;
    source->Play();
    // 4 * 0.3 = 1.2 s, which wraps to 0.2 s in a 1 s loop.
    Run(4, 0.3f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->GetTime(), 0.2f, 1e-4);
}

TEST_F(SilentSource, PlayRestartsStopRewindsPauseHolds) {
    source->Play();
    Run(5, 0.1f);
    source->Play();
    EXPECT_EQ(source->GetTime(), 0) << "a busy source restarts";
    Run(3, 0.1f);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    Run(5, 0.1f);
    EXPECT_NEAR(source->GetTime(), 0.3f, 1e-4);
    // Resumes from the held 0.3 s rather than restarting as Play would; two frames bring it to 0.5
    // s.
    source->UnPause();
    Run(2, 0.1f);
    EXPECT_NEAR(source->GetTime(), 0.5f, 1e-4);
    // A seek during playback takes effect at once: 0.9 s plus one 0.05 s frame is 0.95 s, still
    // short of the end.
    source->SetTime(0.9f);
    Run(1, 0.05f);
    EXPECT_NEAR(source->GetTime(), 0.95f, 1e-4);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->GetTime(), 0);
}

TEST_F(SilentSource, ApplicationPauseFreezesEverythingAndResumesWhereItWas) {
    auto& music = GameObject::Create("Music").AddComponent<AudioSource>();
    music.clip = test::MakeSine(220, 4.0f);
    music.loop = true;
    music.Play();
    source->Play();
    source->PlayOneShot(test::MakeSine(880, 0.5f));
    Run(2, 0.1f);

    // Unlike AudioSource::Pause, an application pause leaves IsPlaying true.
    engine.SetPaused(true);
    Run(10, 0.1f); // a paused app keeps ticking on some platforms; the sound must not move
    EXPECT_TRUE(source->IsPlaying()) << "still playing as far as the game can tell";
    EXPECT_NEAR(source->GetTime(), 0.2f, 1e-4);
    EXPECT_NEAR(music.GetTime(), 0.2f, 1e-4);
    EXPECT_EQ(source->GetOneShotCount(), 1) << "a paused one-shot is not finished";

    engine.SetPaused(false);
    Run(3, 0.1f);
    EXPECT_NEAR(source->GetTime(), 0.5f, 1e-4);
    EXPECT_NEAR(music.GetTime(), 0.5f, 1e-4);
    // The one-shot has had 0.2 + 0.3 = 0.5 s by now, exactly its length. The extra frames carry it
    // clearly past the end, so the check does not hang on rounding.
    Run(3, 0.1f);
    EXPECT_EQ(source->GetOneShotCount(), 0) << "the one-shot ran out its 0.5 s";
}

TEST_F(SilentSource, PlayingWhileTheAppIsPausedWaitsForTheResume) {
    engine.SetPaused(true);
    // Play is accepted during the pause, but time starts to move only after the resume.
    source->Play();
    Run(3, 0.1f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->GetTime(), 0);
    engine.SetPaused(false);
    Run(1, 0.1f);
    EXPECT_NEAR(source->GetTime(), 0.1f, 1e-4);
}

TEST_F(SilentSource, ParametersReachTheBackend) {
    source->volume = 0.5f;
    source->pitch = 1.5f;
    source->loop = true;
    source->Play();
    // Play passes the fields on immediately, so they can be read before any tick.
    VoiceParams p = Silent().GetParams(source->GetVoice());
    EXPECT_FLOAT_EQ(p.gain, 0.5f);
    EXPECT_FLOAT_EQ(p.pitch, 1.5f);
    EXPECT_TRUE(p.loop);

    // Field changes while playing land at the end of the frame; mute keeps time going.
    source->mute = true;
    source->pitch = 9; // clamped
    Run(1, 0.1f);
    p = Silent().GetParams(source->GetVoice());
    EXPECT_EQ(p.gain, 0);
    EXPECT_FLOAT_EQ(p.pitch, 3);
    Run(1, 0.1f);
    // The first frame still ran at pitch 1.5 and gave 0.15 s, since the new pitch landed at its
    // end. The second ran at the clamped 3 and gave 0.3 s.
    EXPECT_NEAR(source->GetTime(), 0.15f + 0.3f, 1e-4);

    // Master volume is a gain of its own on the backend, separate from each voice's gain, and
    // needs no tick.
    AudioSystem::Get().SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(Silent().GetMasterGain(), 0.25f);
}

TEST_F(SilentSource, PositionsArePutInTheListenersSpace) {
    GameObject& camera = GameObject::Create("Camera");
    camera.GetTransform().SetPosition({10, 0, 0});
    camera.GetTransform().SetEulerAngles({0, 90, 0}); // looking along +X: world +Z is on its left
    camera.AddComponent<AudioListener>();
    source->GetTransform().SetPosition({10, 0, 5});

    struct Case {
        float blend;
        Vec3 expected;
    };
    // The source is 5 m along world +Z from the listener, so x is -5 in the listener's space. The
    // blend scales that offset: 0 puts the source at the listener, 0.5 halves it to -2.5.
    for (const Case& c : {Case{0, {0, 0, 0}}, Case{1, {-5, 0, 0}}, Case{0.5f, {-2.5f, 0, 0}}}) {
        SCOPED_TRACE(c.blend);
        source->spatialBlend = c.blend;
        const Vec3 p = AudioSystem::Get().ComputeParams(*source, 1).position;
        EXPECT_NEAR(p.x, c.expected.x, 1e-4);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4);
    }

    // A moving source is followed frame by frame.
    source->spatialBlend = 1;
    source->Play();
    source->GetTransform().SetPosition({20, 0, 0}); // straight ahead, 10 m
    Run(1, 0.02f);
    EXPECT_NEAR(Silent().GetParams(source->GetVoice()).position.z, 10, 1e-4);
}

TEST_F(SilentSource, ClipChangesDisablingAndDestroyingEndPlayback) {
    source->Play();
    Run(1, 0.1f);
    source->clip = test::MakeSine(330, 2.0f);
    // A changed clip is noticed during the tick, whereas disabling the source below frees its
    // voice at once.
    Run(1, 0.1f);
    EXPECT_FALSE(source->IsPlaying()) << "a new clip stops the old one";

    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Silent().GetVoiceCount(), 0u);
    source->Play(); // a disabled source does nothing
    EXPECT_EQ(Silent().GetVoiceCount(), 0u);

    source->SetEnabled(true);
    source->Play();
    source->PlayOneShot(test::MakeSine(880, 0.2f));
    // One voice for the main clip and one for the one-shot; destroying the object must release
    // both.
    EXPECT_EQ(Silent().GetVoiceCount(), 2u);
    Destroy(source->GetGameObject());
    Run(1, 0.02f);
    EXPECT_EQ(Silent().GetVoiceCount(), 0u);
}

TEST_F(SilentSource, NoClipPlaysNothingAndOneShotsOverlap) {
    source->clip = nullptr;
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    Run(1, 0.1f);

    source->clip = test::MakeSine(440, 1.0f);
    source->Play();
    auto blip = test::MakeSine(880, 0.25f);
    source->PlayOneShot(blip);
    source->PlayOneShot(blip, 0.5f);
    EXPECT_EQ(source->GetOneShotCount(), 2);
    // Both 0.25 s one-shots are alive at 0.2 s and over at 0.3 s, while the 1 s main clip goes on.
    Run(2, 0.1f);
    EXPECT_EQ(source->GetOneShotCount(), 2);
    Run(1, 0.1f);
    EXPECT_EQ(source->GetOneShotCount(), 0);
    EXPECT_TRUE(source->IsPlaying()) << "one-shots leave the main clip alone";

    source->PlayOneShot(blip);
    source->Stop();
    EXPECT_EQ(source->GetOneShotCount(), 0) << "Stop silences one-shots too";
}

TEST_F(SilentSource, PlayOnAwakeStartsWhenEnabled) {
    GameObject& go = GameObject::Create("Ambience");
    // Keeping the object inactive lets the clip and playOnAwake be set before activation, which
    // then starts the sound without a tick.
    go.SetActive(false);
    auto& ambience = go.AddComponent<AudioSource>();
    ambience.clip = test::MakeSine(100, 1.0f);
    ambience.playOnAwake = true;
    EXPECT_FALSE(ambience.IsPlaying());
    go.SetActive(true);
    EXPECT_TRUE(ambience.IsPlaying());
}

TEST(AudioSystem, NoDeviceWarnsOnceAndStaysSilent) {
    Engine engine;
    LogCapture log;
    EXPECT_FALSE(AudioSystem::Get().OpenDevice("no such sound device"));
    // The repeated failure must not add a second warning.
    EXPECT_FALSE(AudioSystem::Get().OpenDevice("no such sound device"));
    EXPECT_TRUE(AudioSystem::Get().IsSilent());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.All();
    EXPECT_TRUE(log.Contains("no sound device could be opened named 'no such sound device'")) << log.All();

    // Sources keep time after the failed open, so game logic that waits for a sound still works.
    auto& source = GameObject::Create("S").AddComponent<AudioSource>();
    source.clip = test::MakeSine(440, 1.0f);
    source.Play();
    engine.Tick(0.25f);
    EXPECT_NEAR(source.GetTime(), 0.25f, 1e-4);
}

} // namespace
} // namespace wf
