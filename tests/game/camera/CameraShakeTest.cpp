/*
 * Drives the camera shake through the event for a broken ragdoll and checks what it leaves on the
 * camera noise and what it asks of the vibration backend. The fixture builds a rig with noise and
 * a shaker pointing at it; the tests then send the event, tick the engine and read the two gains
 * and the recorded requests. Preferences, the haptics backend and the time scale are global state,
 * so the fixture sets or restores them around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/haptics/Haptics.h"
#include "engine/haptics/RecordingHaptics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/rig/CameraNoise.h"
#include "engine/rig/VirtualCamera.h"
#include "game/camera/CameraShake.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsData.h"

namespace wf {
namespace {

class ShakeFixture : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time from deleting each other's
    // preferences.
    std::filesystem::path prefs = std::filesystem::temp_directory_path() / ("webfling-shake-" + std::to_string(::getpid()));
    Engine engine;
    RecordingHaptics* haptics = nullptr;
    CameraNoise* noise = nullptr;
    CameraShake* shake = nullptr;

    void SetUp() override {
        std::filesystem::remove_all(prefs);
        PlayerPrefs::SetDirectory(prefs);
        auto recorder = std::make_unique<RecordingHaptics>();
        // Taken before the move, because the backend owns the recorder afterwards; use it only
        // until TearDown replaces the backend.
        haptics = recorder.get();
        Haptics::SetBackend(std::move(recorder));
        GameObject& rigObject = GameObject::Create("CM vcam");
        noise = &rigObject.AddComponent<CameraNoise>();
        VirtualCamera& rig = rigObject.AddComponent<VirtualCamera>();
        GameObject& shaker = GameObject::Create("CameraShake");
        shaker.SetActive(false); // as in scene data: fields first, then Awake
        shake = &shaker.AddComponent<CameraShake>();
        shake->cmCamera = Ref<VirtualCamera>(&rig);
        shake->intensity = 7; // the scene's values are overridden when created
        shaker.SetActive(true);
        engine.Tick(0.01f);
    }
    void TearDown() override {
        // The slow motion test leaves the scale at 0.25, which would stretch the shakes of later
        // tests.
        Time::SetTimeScale(1);
        Haptics::SetBackend(nullptr);
        PlayerPrefs::SetDirectory({});
        std::filesystem::remove_all(prefs);
    }
    void Break() { GameEvents::BrokeARagDoll.Send(nullptr); }
    // Seconds of game time until the noise falls silent (capped at 5).
    float ShakeLength(float frame = 0.01f) {
        float t = 0;
        while (noise->GetAmplitudeGain() > 0 && t < 5) {
            engine.Tick(frame);
            // Ticks are given in real time, so at a scale of 0.25 a 0.01 s frame adds only 0.0025
            // s.
            t += frame * Time::TimeScale();
        }
        return t;
    }
    size_t Buzzes() const { return haptics->GetRequests().size(); }
};

TEST_F(ShakeFixture, ADeathShakesForAFifthOfASecondAndVibrates) {
    EXPECT_EQ(shake->intensity, 2);
    EXPECT_FLOAT_EQ(shake->time, 0.2f);
    Break();
    EXPECT_EQ(noise->GetAmplitudeGain(), 2);
    EXPECT_FLOAT_EQ(noise->GetFrequencyGain(), 0.2f);
    EXPECT_EQ(Buzzes(), 1u);
    EXPECT_NEAR(ShakeLength(), 0.2f, 0.011f);
    EXPECT_FLOAT_EQ(noise->GetFrequencyGain(), 0.2f) << "only the amplitude goes back to 0";
}

TEST_F(ShakeFixture, TwoDeathsInOneFrameGiveOneShakeAndTwoBuzzes) {
    engine.Tick(0.01f);
    Break();
    // Uses up half of the 0.2 s. The two breaks after it must leave a full 0.2 s, not the
    // remaining 0.1 s and not 0.4 s for two shakes.
    engine.Tick(0.1f);
    Break();
    Break(); // a second shake restarts the full length
    EXPECT_EQ(Buzzes(), 3u);
    EXPECT_NEAR(ShakeLength(), 0.2f, 0.011f);
}

TEST_F(ShakeFixture, VibrationOffStillShakesButNeverBuzzes) {
    PrefsData::SetSwitch(PrefsData::IsVibrationOn, false);
    ASSERT_EQ(PrefsData::IsVibrationOn.Get(), 1) << "off is stored as 1";
    Break();
    EXPECT_EQ(noise->GetAmplitudeGain(), 2);
    EXPECT_EQ(Buzzes(), 0u);
    PrefsData::IsVibrationOn.Set(5); // anything but 1 reads as on
    Break();
    EXPECT_EQ(Buzzes(), 1u);
}

TEST_F(ShakeFixture, BlockedShakesDoNothingUntilUnblocked) {
    Break();
    shake->StopShake();
    // Stopping clears both gains, unlike a shake that runs out, which leaves the frequency at 0.2.
    EXPECT_EQ(noise->GetAmplitudeGain(), 0);
    EXPECT_EQ(noise->GetFrequencyGain(), 0);
    Break();
    shake->ApplyShake();
    EXPECT_EQ(noise->GetAmplitudeGain(), 0);
    EXPECT_EQ(Buzzes(), 1u);
    shake->StartShake();
    Break();
    EXPECT_EQ(noise->GetAmplitudeGain(), 2);
    EXPECT_EQ(Buzzes(), 2u);
}

TEST_F(ShakeFixture, SlowMotionDrawsTheShakeOutInRealTime) {
    Time::SetTimeScale(0.25f);
    Break();
    int frames = 0;
    // Each tick moves the shake on by 0.0025 s, so 0.2 s takes about 80 frames; the limit of 500
    // only ends a loop that would not stop.
    while (noise->GetAmplitudeGain() > 0 && frames < 500) {
        engine.Tick(0.01f);
        ++frames;
    }
    EXPECT_NEAR(frames * 0.01f, 0.8f, 0.011f) << "0.2 s of game time at a quarter speed";
}

TEST_F(ShakeFixture, ARigWithoutNoiseStillVibrates) {
    Destroy(*noise);
    // Lets the destruction take effect before the event is sent. The fixture's noise pointer must
    // not be used from here on.
    engine.Tick(0.01f);
    Break();
    EXPECT_EQ(Buzzes(), 1u);
}

} // namespace
} // namespace wf
