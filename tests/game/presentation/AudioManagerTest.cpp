/*
 * Builds an AudioManager with five named slots, each with its own child AudioSource, and judges it
 * by what those sources report: clip, volume, time and position. Playback time moves on as the
 * engine ticks, so tests run frames between calls to tell a restart from a dropped request.
 * Switches are stored as preferences and announced through GameEvents::AdjustTheSettings, which
 * running sounds react to. The last case loads an ambient loop from level JSON and drives it
 * through DesignerEvent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsData.h"
#include "engine/reflect/DesignerEvent.h"
#include "game/presentation/AmbianceSound.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/WeaponHapticVibration.h"

namespace wf {
namespace {

// The gameplay scene's audio manager with the game's own clips, on the
// silent backend (its sources keep the state a player would hear).
class AudioFixture : public ::testing::Test {
protected:
    std::filesystem::path prefs = std::filesystem::temp_directory_path() / ("webfling-audio-" + std::to_string(::getpid()));
    Engine engine;
    AudioManager* manager = nullptr;

    void SetUp() override {
        // The path depends only on the process id, so tests in one run share it; wiping it keeps
        // one test's stored switches out of the next.
        std::filesystem::remove_all(prefs);
        PlayerPrefs::SetDirectory(prefs);
        Resources::SetRoots({}, WEBFLING_ASSET_ROOT);
        GameObject& go = GameObject::Create("Audio");
        manager = &go.AddComponent<AudioManager>();
        // Keeps the background music quiet by default; the music test turns this on before its
        // first tick.
        manager->playBg = false;
        for (const char* name : {"BG", "Break", "Puppet", "Explosion", "WebRelease"}) {
            AudioSource& source = GameObject::Create(name, &go.GetTransform()).AddComponent<AudioSource>();
            AudioManager::Sounds slot;
            slot.name = name;
            slot.source = Ref<AudioSource>(&source);
            // The level the volume checks expect back whenever a slot is audible.
            slot.volume = 0.7f;
            slot.loop = std::string(name) == "BG";
            if (slot.name == "Puppet") {
                // With three variants, PlaySound picks among Puppet_0, Puppet_1 and Puppet_2,
                // while a one-shot uses the plain Puppet clip.
                slot.useRandomClip = true;
                slot.randomClipsCount = 3;
            }
            manager->sounds.push_back(slot);
        }
    }
    void TearDown() override {
        PlayerPrefs::SetDirectory({});
        Resources::SetRoots({}, {});
        std::filesystem::remove_all(prefs);
    }
    // Throws on an unknown name, so a mistyped slot fails the test with that name as the message.
    AudioSource& Source(const char* name) {
        for (auto& s : manager->sounds)
            if (s.name == name) return *s.source;
        throw std::runtime_error(name);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }
    // Storing the switches is not enough for sounds already playing; the event makes them take on
    // the new values.
    void SetSwitches(bool sound, bool music) {
        PrefsData::SetSwitch(PrefsData::IsSoundOn, sound);
        PrefsData::SetSwitch(PrefsData::IsMusicOn, music);
        GameEvents::AdjustTheSettings.Send();
    }
};

TEST_F(AudioFixture, PlaySoundRestartsAndOneShotDoesNotInterrupt) {
    Frames(1);
    manager->PlaySound("Break");
    Frames(6);
    // Six frames at 1/60 s are 0.1 s of playback, well clear of the 0.05 s limit below.
    const float before = Source("Break").GetTime();
    EXPECT_GT(before, 0.05f);
    manager->PlaySound("Break");
    EXPECT_LT(Source("Break").GetTime(), 0.01f) << "restarted from the beginning";

    manager->PlaySoundOneShot("Explosion");
    Frames(6);
    const float playing = Source("Explosion").GetTime();
    // No tick separates this call from the check, so a restart would show as about 0 instead of
    // the 0.1 s already played.
    manager->PlaySoundOneShot("Explosion");
    EXPECT_FLOAT_EQ(Source("Explosion").GetTime(), playing) << "the second one-shot is dropped";
}

TEST_F(AudioFixture, APositionedOneShotPlaysWhereItWasAskedUnlessTheSlotIsBusy) {
    Frames(1);
    AudioSource& explosion = Source("Explosion");
    manager->PlaySoundOneShotAt("Explosion", {3.0f, 1.0f, 8.0f});
    ASSERT_TRUE(explosion.IsPlaying());
    EXPECT_EQ(explosion.GetTransform().GetPosition(), Vec3(3.0f, 1.0f, 8.0f));
    EXPECT_EQ(explosion.GetClip()->GetName(), "Explosion");
    EXPECT_FLOAT_EQ(explosion.GetVolume(), 0.7f);
    Frames(3);
    const float playing = explosion.GetTime();
    manager->PlaySoundOneShotAt("Explosion", {-5.0f, 0.0f, 2.0f});
    EXPECT_EQ(explosion.GetTransform().GetPosition(), Vec3(3.0f, 1.0f, 8.0f)) << "a busy slot is not moved";
    EXPECT_FLOAT_EQ(explosion.GetTime(), playing);

    // Stopping frees the slot, which leaves the sound switch as the only reason for the next call
    // to do nothing.
    explosion.Stop();
    SetSwitches(false, true);
    manager->PlaySoundOneShotAt("Explosion", {-5.0f, 0.0f, 2.0f});
    EXPECT_FALSE(explosion.IsPlaying());
    EXPECT_EQ(explosion.GetTransform().GetPosition(), Vec3(3.0f, 1.0f, 8.0f)) << "muted: nothing is touched";
}

TEST_F(AudioFixture, NumberedVariantsForPlaySoundOnlyAndUnknownNamesAreSilent) {
    Frames(1);
    // A fixed seed makes the picks repeatable. With even odds, 30 draws would miss one of the
    // three variants only about once in 64,000 seeds.
    Random::InitState(7);
    std::set<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        manager->PlaySound("Puppet");
        seen.insert(Source("Puppet").GetClip()->GetName());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Puppet_0", "Puppet_1", "Puppet_2"}));
    // A one-shot on a busy slot is dropped, which would leave a numbered clip in place and fail
    // the next check.
    Source("Puppet").Stop();
    manager->PlaySoundOneShot("Puppet");
    EXPECT_EQ(Source("Puppet").GetClip()->GetName(), "Puppet");

    // Capture starts here so that only the two unknown-name calls are judged.
    LogCapture logs;
    manager->PlaySound("NoSuchSlot");
    manager->PlaySoundOneShot("NoSuchSlot");
    EXPECT_TRUE(logs.Lines().empty());
}

TEST_F(AudioFixture, MusicFollowsItsSwitchWithoutStopping) {
    manager->playBg = true;
    Frames(1);
    AudioSource& bg = Source("BG");
    ASSERT_TRUE(bg.IsPlaying());
    EXPECT_FLOAT_EQ(bg.GetVolume(), 0.7f);
    Frames(30);
    // Switching music off takes the volume to 0 but leaves the source running.
    SetSwitches(true, false);
    EXPECT_TRUE(bg.IsPlaying());
    EXPECT_FLOAT_EQ(bg.GetVolume(), 0.0f);
    // The time must grow over the half second of silence; a paused source would give the same
    // value again.
    const float at = bg.GetTime();
    Frames(30);
    SetSwitches(true, true);
    EXPECT_FLOAT_EQ(bg.GetVolume(), 0.7f);
    EXPECT_GT(bg.GetTime(), at) << "heard where it has got to";
}

TEST_F(AudioFixture, TheSoundSwitchDropsLaterEffectsAtOnce) {
    // Stored without sending AdjustTheSettings, so the muted state has to come from the saved
    // preference itself.
    PrefsData::SetSwitch(PrefsData::IsSoundOn, false); // the game starts with sound off
    Frames(1);
    manager->PlaySound("Break");
    EXPECT_FALSE(Source("Break").IsPlaying());
    SetSwitches(true, true);
    manager->PlaySound("Break");
    EXPECT_TRUE(Source("Break").IsPlaying());
    // The sound switch blocks new requests only, unlike the music switch, which changes the volume
    // of a playing source.
    SetSwitches(false, true);
    EXPECT_TRUE(Source("Break").IsPlaying()) << "what plays runs to its end";
    manager->PlaySoundOneShot("Explosion");
    EXPECT_FALSE(Source("Explosion").IsPlaying());
}

TEST_F(AudioFixture, AMissingClipIsLoggedAndTheGameGoesOn) {
    Frames(1);
    // Ghost borrows Break's working source, so the clip is the only thing it lacks. The values are
    // positional and depend on the field order of AudioManager::Sounds.
    manager->sounds.push_back({"Ghost", Ref<AudioSource>(&Source("Break")), 0.5f, 1, false, false, 0});
    LogCapture logs;
    manager->PlaySound("Ghost");
    EXPECT_EQ(logs.Count(LogLevel::Error, "No Clip Found In Resources"), 1);
}

// An ambient loop placed in level data, started and stopped by designer-bound
// events, following the sound switch (not the music switch).
TEST_F(AudioFixture, AnAmbientLoopFromLevelDataFollowsTheSoundSwitch) {
    // Placed under the preferences directory so that TearDown removes it too.
    const std::filesystem::path extra = prefs / "assets";
    std::filesystem::create_directories(extra / "Levels");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Instantiate reads it. In the fields, "source" names an object in the level and "clipToPlay"
    // is a resource path.
    std::ofstream(extra / "Levels" / "Windy.json") << R"({
      "name": "Windy",
      "children": [
        {"name": "Wind", "components": [
          {"type": "AudioSource"},
          {"type": "AmbianceSound", "fields": {"clipToPlay": "Sounds/BG", "source": "Wind", "initialVolume": 0.3}}]},
        {"name": "Sword", "components": [{"type": "WeaponHapticVibration"}]}
      ]})";
    // Both roots are needed: the level comes from the extra directory and the BG clip from the
    // game's own assets.
    Resources::SetRoots({extra}, WEBFLING_ASSET_ROOT);
    auto level = Instantiate("Levels/Windy");
    ASSERT_TRUE(level) << level.ErrorText();
    GameObject& wind = level.Value()->GetTransform().Find("Wind")->GetGameObject();
    AmbianceSound& ambience = *wind.GetComponent<AmbianceSound>();
    AudioSource& source = *wind.GetComponent<AudioSource>();
    // Shows that this component, too, can be created from its type name in level data.
    EXPECT_NE(level.Value()->GetTransform().Find("Sword")->GetGameObject().GetComponent<WeaponHapticVibration>(), nullptr);
    Frames(1);
    EXPECT_FALSE(source.IsPlaying()) << "only a designer-bound event starts it";

    DesignerEvent play, stop;
    // Methods are bound by their text names, so renaming one in AmbianceSound without changing the
    // string makes AddCall fail here.
    ASSERT_TRUE(play.AddCall(ambience, "PlayTheSound"));
    ASSERT_TRUE(stop.AddCall(ambience, "StopTheSound"));
    play.Invoke();
    ASSERT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.GetClip()->GetName(), "BG");
    EXPECT_TRUE(source.GetLoop());
    EXPECT_FLOAT_EQ(source.GetVolume(), 0.3f);

    SetSwitches(true, false);
    EXPECT_FLOAT_EQ(source.GetVolume(), 0.3f) << "the music switch is not its switch";
    // Music is now on and sound off, the reverse of the step before, so only the sound switch can
    // explain the silence.
    SetSwitches(false, true);
    EXPECT_FLOAT_EQ(source.GetVolume(), 0.0f);
    EXPECT_TRUE(source.IsPlaying()) << "silenced, not stopped";
    SetSwitches(true, true);
    EXPECT_FLOAT_EQ(source.GetVolume(), 0.3f);
    stop.Invoke();
    EXPECT_FALSE(source.IsPlaying());

    // Started with sound off, it starts silent.
    SetSwitches(false, true);
    // The loop was stopped when the switch changed, so starting it must consult the switch as
    // well; otherwise it would play at 0.3.
    play.Invoke();
    EXPECT_FLOAT_EQ(source.GetVolume(), 0.0f);
    // The extra tick lets the engine process the removal before TearDown resets the asset roots.
    Destroy(*level.Value());
    Frames(1);
}

} // namespace
} // namespace wf
