/*
 * Tests how service settings are read from JSON, both through the asset roots with Load and from a
 * string with Parse. A bad field costs only itself: it is logged with the file and field name and
 * the default stays, while an unreadable file gives a failed result. The log capture in each test
 * is created before the call, so the warnings can be counted exactly.
 */
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "services/sdk/ServiceSettings.h"
#include "tests/services/support/TempFolder.h"

namespace wf::test {
namespace {

// The settings come through the asset roots, as every data file does.
class ServiceSettingsFile : public ::testing::Test {
protected:
    // Both members are initialised before this body runs, so _previous already holds the old roots
    // when they are replaced. The designer folder is given separately from the built-in root, and
    // a file in it wins over the built-in one.
    ServiceSettingsFile() { Resources::SetRoots({designer.Path()}, WEBFLING_ASSET_ROOT); }
    // The roots are restored before the designer folder is deleted, so they do not point at a
    // removed folder.
    ~ServiceSettingsFile() override { Resources::SetRoots(_previous, {}); }
    TempFolder designer;

private:
    std::vector<std::filesystem::path> _previous = Resources::GetRoots();
};

TEST_F(ServiceSettingsFile, TheCommittedFileLoadsCleanlyWithItsPlaceholders) {
    LogCapture logs;
    const LoadResult<ServiceSettings> r = ServiceSettings::Load("Settings/services");
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.Errors().empty()) << r.ErrorText();
    // ValueOr({}) would fall back to default settings on failure, whose banner id is the
    // 22-character YOUR_BANNER_AD_UNIT_ID, so a length of 16 shows that the value came from the
    // file.
    EXPECT_EQ(r.ValueOr({}).max.bannerAdUnitId.size(), 16u) << "the game shows a bottom banner, so its id is set";
    EXPECT_EQ(r.ValueOr({}).max.sdkKey.size(), 86u);
    EXPECT_EQ(r.ValueOr({}).max.interstitialAdUnitId.size(), 16u);
    EXPECT_EQ(r.ValueOr({}).consent.testDeviceHashedId.size(), 32u);
    EXPECT_FALSE(r.ValueOr({}).admob.requestKeyword.empty());
    EXPECT_EQ(r.ValueOr({}).startupTimeoutSeconds, 10.0f);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST(ServiceSettings, BadFieldsAreNamedWithTheFileAndKeepTheirDefaults) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // Each problem is matched as part of a log line, so an entry may stop before the message ends.
    // The number 1e999 is reported as an overflow by the JSON parser and so never reaches the
    // 0.5..600 range check that refuses -3 and 0.
    const Case cases[] = {
        {R"({"max": {"interstitialAdUnitId": "a", "rewardedAdUnitId": "b", "bannerAdUnitId": "c"}})",
         "test.json: max.sdkKey: the MAX SDK key is missing"},
        {R"({"max": {"sdkKey": ""}})", "test.json: max.sdkKey: the MAX SDK key is missing"},
        {R"({"max": {"sdkKey": 12345}})", "test.json: max.sdkKey: expected text; keeping the default"},
        {R"({"desktop": {"max": {"interstitial": {"fillRate": 1.5}}}})",
         "test.json: desktop.max.interstitial.fillRate: out of range 0..1; keeping the default"},
        {R"({"desktop": {"consent": {"region": "Mars"}}})",
         "test.json: desktop.consent.region: expected one of EEA, NotEEA; keeping the default"},
        {R"({"desktop": {"firebase": {"dependencyStatus": "Fine"}}})",
         "test.json: desktop.firebase.dependencyStatus: expected a Firebase dependency status name"},
        {R"({"desktop": {"remoteConfig": {"fetchFails": "yes"}}})",
         "test.json: desktop.remoteConfig.fetchFails: expected true or false; keeping the default"},
        {R"({"admob": {"interstitalId": "x"}})", "test.json: admob.interstitalId: unknown field; ignored"},
        {R"({"startup": {"timeoutSeconds": -3}})", "test.json: startup.timeoutSeconds: out of range 0.5..600"},
        // 0 once turned the start-up watchdog off.
        {R"({"startup": {"timeoutSeconds": 0}})", "test.json: startup.timeoutSeconds: out of range 0.5..600"},
        {R"({"startup": {"timeoutSeconds": 1e999}})", "test.json: number overflow parsing '1e999' at startup.timeoutSeconds"},
        {"not json at all", "test.json: not valid JSON: parse error at line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture logs;
        const LoadResult<ServiceSettings> r = ServiceSettings::Parse(c.json, "test.json");
        // Exactly one match is required, so a problem logged twice fails as well as one not
        // logged.
        EXPECT_EQ(logs.Count(LogLevel::Warning, c.problem), 1) << logs.All();
        const DesktopSimulation defaults;
        // These checks run for every case, so a refused value such as a fillRate of 1.5 must not
        // show up in the result, and neither may a side effect on another field.
        EXPECT_EQ(r.ValueOr({}).desktop.max.interstitial.fillRate, defaults.max.interstitial.fillRate);
        EXPECT_EQ(r.ValueOr({}).desktop.consent.region, defaults.consent.region);
        EXPECT_EQ(r.ValueOr({}).startupTimeoutSeconds, 10.0f);
    }
}

TEST(ServiceSettings, NoValueEverReachesAMessage) {
    LogCapture logs;
    const LoadResult<ServiceSettings> r = ServiceSettings::Parse(
        R"({"max": {"sdkKey": ["secret-key-value"], "interstitialAdUnitId": {"id": "secret-unit"}}, "consent": {"testDeviceHashedId": 7}})",
        "test.json");
    // The array, the object and the number each stand where text is expected, which gives at least
    // three errors. Messages may name the field but must not quote what it held.
    EXPECT_GE(r.Errors().size(), 3u);
    EXPECT_FALSE(logs.Contains("secret-key-value"));
    EXPECT_FALSE(logs.Contains("secret-unit"));
}

TEST_F(ServiceSettingsFile, AMissingFileLeavesTheDefaults) {
    LogCapture logs;
    const LoadResult<ServiceSettings> r = ServiceSettings::Load("Settings/absent");
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "Settings/absent.json: cannot be read; using the built-in defaults"), 1);
    // The result is not Ok, so ValueOr hands back the default-constructed settings passed to it.
    EXPECT_EQ(r.ValueOr({}).max.bannerAdUnitId, "YOUR_BANNER_AD_UNIT_ID");
}

TEST_F(ServiceSettingsFile, ADesignersFileReplacesTheBuiltInOneAndIsNamedInItsProblems) {
    WriteText(designer / "Settings/services.json", R"({"max": {"sdkKey": 5}, "startup": {"timeoutSeconds": 4}})");
    LogCapture logs;
    const LoadResult<ServiceSettings> r = ServiceSettings::Load("Settings/services");
    // A wrong type in one field does not fail the load: sdkKey is refused, yet the timeout of 4
    // from the same file is kept.
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.ValueOr({}).startupTimeoutSeconds, 4.0f);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "Settings/services.json: max.sdkKey: expected text; keeping the default"), 1)
        << logs.All();
}

TEST_F(ServiceSettingsFile, APathOutOfTheAssetsIsRefused) {
    LogCapture logs;
    const LoadResult<ServiceSettings> r = ServiceSettings::Load("../outside");
    EXPECT_FALSE(r.Ok());
    // A path that climbs out of the roots gives the same message as a missing file, so callers
    // handle both alike.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "../outside.json: cannot be read; using the built-in defaults"), 1) << logs.All();
}

TEST(ServiceSettings, SecretsListEveryKeyAndIdThatIsSet) {
    ServiceSettings s;
    s.max.sdkKey = std::string("sdk-key-value");
    s.admob.appOpenId = std::string("app-open-value");
    s.consent.testDeviceHashedId = std::string("test-device-value");
    s.admob.requestKeyword = std::string("keyword");
    const auto secrets = s.Secrets();
    // The banner id is not set above; it is expected because its default text is not empty, and
    // Secrets lists it too.
    for (const char* expected : {"sdk-key-value", "app-open-value", "test-device-value", "YOUR_BANNER_AD_UNIT_ID"})
        EXPECT_NE(std::find(secrets.begin(), secrets.end(), expected), secrets.end()) << expected;
    EXPECT_EQ(std::find(secrets.begin(), secrets.end(), "keyword"), secrets.end()) << "a keyword is no secret";
}

} // namespace
} // namespace wf::test
