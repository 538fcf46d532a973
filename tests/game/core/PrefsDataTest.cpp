/*
 * Checks the stored preferences, with their keys, defaults and inverted switches, and the launch
 * settings that the game keeps in static fields. The fixture gives each test an empty preferences
 * directory. A new launch is imitated by reopening the store, resetting the static fields and
 * applying the stored switch again, so that only what was really written carries over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PrefsData.h"
#include "game/core/PrefsHandler.h"

namespace wf {
namespace {

struct PrefsDataFixture : ::testing::Test {
    // The process id and the test name keep tests that run in parallel out of each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("webfling-prefsdata-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    PrefsDataFixture() {
        // Emptied before the store is pointed at it, so that nothing left by an earlier run is
        // read.
        std::filesystem::remove_all(dir);
        PlayerPrefs::SetDirectory(dir);
    }
    ~PrefsDataFixture() override {
        PlayerPrefs::SetDirectory({});
        std::filesystem::remove_all(dir);
    }
};

TEST_F(PrefsDataFixture, FreshInstallDefaults) {
    // The keys are spelled out because they name the values already on a player's disk; after a
    // rename the old value would no longer be found.
    const struct {
        const IntPref& pref;
        const char* key;
        int value;
    } cases[] = {
        {PrefsData::GetLevelIndex, "curLevelIndex", 0}, {PrefsData::GetLevelCount, "levelCount", 1},
        {PrefsData::IsSoundOn, "Sound", 0},             {PrefsData::IsMusicOn, "Music", 0},
        {PrefsData::IsVibrationOn, "Vibrations", 0},    {PrefsData::IsFirstLaunch, "FirstLaunch", 0},
        {PrefsData::HasShowTutorial, "HasShowTut", 0}, {PrefsData::FetchedDataToUseHeavyRb, "UseHeavyMass", 1},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.pref.Key(), c.key);
        EXPECT_EQ(c.pref.Get(), c.value) << c.key;
        EXPECT_FALSE(PlayerPrefs::HasKey(c.key)) << "reading never writes";
    }
    // The default of 0 means on, because only a stored 1 reads as off.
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
    // Set is not followed by an explicit save, so a value held only in memory would be lost here.
    PlayerPrefs::Reopen();
    EXPECT_EQ(PrefsData::GetLevelIndex.Get(), 4) << "on disk at once";
}

// A fetched "UseHeavyMass" counts for the bodies that start from then on in
// this run, and for the next launch.
TEST_F(PrefsDataFixture, AFetchedHeavyBodiesSwitchHoldsNowAndAtTheNextLaunch) {
    // The fields are static and may still hold what another test left in them.
    PrefsHandler::ResetToDefaults();
    PrefsHandler::PublishFetchedHeavyRb(false);
    EXPECT_FALSE(PrefsHandler::UseHeavyRb);
    EXPECT_FALSE(PrefsHandler::FetchedDataToUseHeavyRb);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("UseHeavyMass", -1), 0);

    PlayerPrefs::Reopen();
    // Resets only the fields in memory. The stored 0 survives, and applying it is what turns the
    // switch off again.
    PrefsHandler::ResetToDefaults(); // the next launch
    PrefsHandler::ApplyFetchedHeavyRb();
    EXPECT_FALSE(PrefsHandler::UseHeavyRb);
    PrefsHandler::PublishFetchedHeavyRb(true);
    PrefsHandler::ResetToDefaults();
    PrefsHandler::ApplyFetchedHeavyRb();
    EXPECT_TRUE(PrefsHandler::UseHeavyRb);
    EXPECT_EQ(PlayerPrefs::GetInt("UseHeavyMass", -1), 1);

    // What loading makes of each stored value: a value that is not 0 or 1
    // is reported with the file and key, and the launch default holds.
    const struct {
        int stored; // -1: nothing stored
        bool heavy;
        const char* logged;
    } cases[] = {{-1, true, nullptr}, {0, false, nullptr}, {1, true, nullptr}, {7, true, "\"UseHeavyMass\" is 7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        LogCapture logs;
        PlayerPrefs::DeleteAll();
        // DeleteAll has just removed the key, so the -1 row runs with nothing stored.
        if (c.stored >= 0) PlayerPrefs::SetInt("UseHeavyMass", c.stored);
        PrefsHandler::ResetToDefaults();
        // Set to the opposite of the expected value, so the row passes only if applying really
        // assigns the field. For a stored 7 it has to go from false back to true.
        PrefsHandler::UseHeavyRb = !c.heavy;
        PrefsHandler::ApplyFetchedHeavyRb();
        EXPECT_EQ(PrefsHandler::UseHeavyRb, c.heavy);
        EXPECT_EQ(PrefsHandler::FetchedDataToUseHeavyRb, c.heavy);
        if (c.logged) EXPECT_TRUE(logs.Contains(c.logged) && logs.Contains("prefs.json")) << logs.All();
        else EXPECT_EQ(logs.Lines().size(), 0u) << logs.All();
    }
    // The last row must not decide what later tests start with.
    PrefsHandler::ResetToDefaults();
}

TEST(PrefsHandler, LaunchDefaults) {
    // Differs from the default, so that the reset has something to change.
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
