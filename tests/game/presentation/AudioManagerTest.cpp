#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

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
#include "game/presentation/AudioManager.h"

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
        std::filesystem::remove_all(prefs);
        PlayerPrefs::SetDirectory(prefs);
        Resources::SetRoots({}, WEBFLING_ASSET_ROOT);
        GameObject& go = GameObject::Create("Audio");
        manager = &go.AddComponent<AudioManager>();
        manager->playBg = false;
        for (const char* name : {"BG", "Break", "Puppet", "Explosion", "WebRelease"}) {
            AudioSource& source = GameObject::Create(name, &go.GetTransform()).AddComponent<AudioSource>();
            AudioManager::Sounds slot;
            slot.name = name;
            slot.source = Ref<AudioSource>(&source);
            slot.volume = 0.7f;
            slot.loop = std::string(name) == "BG";
            if (slot.name == "Puppet") {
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
    AudioSource& Source(const char* name) {
        for (auto& s : manager->sounds)
            if (s.name == name) return *s.source;
        throw std::runtime_error(name);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }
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
    const float before = Source("Break").GetTime();
    EXPECT_GT(before, 0.05f);
    manager->PlaySound("Break");
    EXPECT_LT(Source("Break").GetTime(), 0.01f) << "restarted from the beginning";

    manager->PlaySoundOneShot("Explosion");
    Frames(6);
    const float playing = Source("Explosion").GetTime();
    manager->PlaySoundOneShot("Explosion");
    EXPECT_FLOAT_EQ(Source("Explosion").GetTime(), playing) << "the second one-shot is dropped";
}

TEST_F(AudioFixture, NumberedVariantsForPlaySoundOnlyAndUnknownNamesAreSilent) {
    Frames(1);
    Random::InitState(7);
    std::set<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        manager->PlaySound("Puppet");
        seen.insert(Source("Puppet").GetClip()->GetName());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Puppet_0", "Puppet_1", "Puppet_2"}));
    Source("Puppet").Stop();
    manager->PlaySoundOneShot("Puppet");
    EXPECT_EQ(Source("Puppet").GetClip()->GetName(), "Puppet");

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
    SetSwitches(true, false);
    EXPECT_TRUE(bg.IsPlaying());
    EXPECT_FLOAT_EQ(bg.GetVolume(), 0.0f);
    const float at = bg.GetTime();
    Frames(30);
    SetSwitches(true, true);
    EXPECT_FLOAT_EQ(bg.GetVolume(), 0.7f);
    EXPECT_GT(bg.GetTime(), at) << "heard where it has got to";
}

TEST_F(AudioFixture, TheSoundSwitchDropsLaterEffectsAtOnce) {
    PrefsData::SetSwitch(PrefsData::IsSoundOn, false); // the game starts with sound off
    Frames(1);
    manager->PlaySound("Break");
    EXPECT_FALSE(Source("Break").IsPlaying());
    SetSwitches(true, true);
    manager->PlaySound("Break");
    EXPECT_TRUE(Source("Break").IsPlaying());
    SetSwitches(false, true);
    EXPECT_TRUE(Source("Break").IsPlaying()) << "what plays runs to its end";
    manager->PlaySoundOneShot("Explosion");
    EXPECT_FALSE(Source("Explosion").IsPlaying());
}

TEST_F(AudioFixture, AMissingClipIsLoggedAndTheGameGoesOn) {
    Frames(1);
    manager->sounds.push_back({"Ghost", Ref<AudioSource>(&Source("Break")), 0.5f, 1, false, false, 0});
    LogCapture logs;
    manager->PlaySound("Ghost");
    EXPECT_EQ(logs.Count(LogLevel::Error, "No Clip Found In Resources"), 1);
}

} // namespace
} // namespace wf
