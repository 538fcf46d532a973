#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PrefsData.h"
#include "game/core/PrefsHandler.h"

namespace wf {
namespace {

struct PrefsDataFixture : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("webfling-prefsdata-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    PrefsDataFixture() {
        std::filesystem::remove_all(dir);
        PlayerPrefs::SetDirectory(dir);
    }
    ~PrefsDataFixture() override {
        PlayerPrefs::SetDirectory({});
        std::filesystem::remove_all(dir);
    }
};

TEST_F(PrefsDataFixture, FreshInstallDefaults) {
    const struct {
        const IntPref& pref;
        const char* key;
        int value;
    } cases[] = {
        {PrefsData::GetLevelIndex, "curLevelIndex", 0}, {PrefsData::GetLevelCount, "levelCount", 1},
        {PrefsData::IsSoundOn, "Sound", 0},             {PrefsData::IsMusicOn, "Music", 0},
        {PrefsData::IsVibrationOn, "Vibrations", 0},    {PrefsData::IsFirstLaunch, "FirstLaunch", 0},
        {PrefsData::HasShowTutorial, "HasShowTut", 0},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.pref.Key(), c.key);
        EXPECT_EQ(c.pref.Get(), c.value) << c.key;
        EXPECT_FALSE(PlayerPrefs::HasKey(c.key)) << "reading never writes";
    }
    EXPECT_TRUE(PrefsData::SwitchIsOn(PrefsData::IsSoundOn));
}

TEST_F(PrefsDataFixture, SwitchesAreStoredInvertedAndReadUncached) {
    PrefsData::SetSwitch(PrefsData::IsMusicOn, false);
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 1);
    EXPECT_FALSE(PrefsData::SwitchIsOn(PrefsData::IsMusicOn));
    // Any value but 1 reads as on.
    PlayerPrefs::SetInt("Music", 7);
    EXPECT_TRUE(PrefsData::SwitchIsOn(PrefsData::IsMusicOn));
    PrefsData::SetSwitch(PrefsData::IsMusicOn, true);
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 0);

    PrefsData::GetLevelIndex.Set(4);
    PlayerPrefs::Reopen();
    EXPECT_EQ(PrefsData::GetLevelIndex.Get(), 4) << "on disk at once";
}

TEST(PrefsHandler, LaunchDefaults) {
    PrefsHandler::TimerAmount = 5;
    PrefsHandler::UseHeavyRb = false;
    PrefsHandler::ResetToDefaults();
    EXPECT_EQ(PrefsHandler::TimerAmount, 30.0);
    EXPECT_EQ(PrefsHandler::FirstInterTimer, 30.0);
    EXPECT_TRUE(PrefsHandler::UseHeavyRb);
    EXPECT_TRUE(PrefsHandler::FetchedDataToUseHeavyRb);
    EXPECT_FALSE(PrefsHandler::IsBannerShowing);
    EXPECT_EQ(PrefsHandler::HeavyRbString, "UseHeavyMass");
}

} // namespace
} // namespace wf
