/*
 * Drives the analytics and Firebase managers on the desktop services and checks what reaches the
 * events file, where each line is one JSON object. Most tests bring Firebase up, let the game
 * clock run, send reports and read the file back, as ordered JSON where the order of keys matters.
 * The remote-config tests instead leave a JSON file where the fetch looks and check the static
 * PrefsHandler values. Where a test checks the file's full contents, it removes the file after
 * start-up so that only its own reports are in it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "engine/core/Time.h"

#include "game/core/PrefsHandler.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/FirebaseManager.h"
#include "services/monetisation/AdsManager.h"
#include "tests/services/sdk/DesktopTest.h"

namespace wf::test {
namespace {

// The analytics manager is made with the fixture, before a test body runs. Firebase is left to the
// tests, so that one of them can report without it.
class DesktopAnalyticsTest : public DesktopTest {
protected:
    AnalyticsManager& analytics = Make<AnalyticsManager>("Analytics");

    void SetUpFirebase() {
        auto& firebase = Make<FirebaseManager>("Firebase");
        (void)firebase.Initialize();
        Run(0.15);
        // A failed ASSERT leaves only this helper; the test that called it still runs on.
        ASSERT_TRUE(FirebaseManager::IsFirebaseInitialized());
    }
};

TEST_F(DesktopAnalyticsTest, EveryEventIsOneJsonLineWithServiceEventParametersAndTime) {
    SetUpFirebase();
    Run(1); // the remote-config fetch fails quietly: no file
    std::filesystem::remove(EventsFile());
    analytics.ProgressionEventSingleMode(GAProgressionStatus::Start, 7);
    analytics.SendShowingInterApplovinEvent();

    const auto events = Events();
    // Asserted rather than expected, because the loop below runs to events.size() and uses the
    // same index in the seven-entry table.
    ASSERT_EQ(events.size(), 7u) << ReadText(EventsFile());
    // The progression report fans out to the first three entries and the interstitial report to
    // the other four, in the order written.
    const std::pair<const char*, const char*> expected[] = {
        {"GameAnalytics", "progression"}, {"Firebase", "StartLevel7"}, {"AppMetrica", "GameData"},
        {"GameAnalytics", "ad"},          {"Firebase", "Show_AppLovinInterstitial"}, {"Firebase", "ad_inter"},
        {"AppMetrica", "AdsData"},
    };
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i]["service"], expected[i].first) << i;
        EXPECT_EQ(events[i]["event"], expected[i].second) << i;
        // On a const json, operator[] with a missing key is undefined, so the key is asserted
        // before the checks after the loop read it.
        ASSERT_TRUE(events[i].contains("parameters"));
        const std::string time = events[i]["time"];
        // The date takes 10 characters, the T 1, the time with milliseconds 12 and the Z 1, which
        // makes 24.
        EXPECT_EQ(time.size(), 24u) << time; // 2024-06-01T12:00:00.000Z
        EXPECT_EQ(time.back(), 'Z');
    }
    EXPECT_EQ(events[0]["parameters"], (nlohmann::json{{"status", "Start"}, {"progression01", "Level7"}}));
    EXPECT_EQ(events[2]["parameters"], (nlohmann::json{{"Level_7", "Start"}}));
    EXPECT_EQ(events[3]["parameters"]["sdkName"], "AppLovin");
    // Here the parameters are a bare string, so a reader of the file cannot count on an object.
    EXPECT_EQ(events[6]["parameters"], "Show_AppLovinInterstitial");
}

// No Firebase manager is made here. The GameAnalytics count shows that the report did go out, so
// the empty Firebase list is not just a silent call.
TEST_F(DesktopAnalyticsTest, FirebaseWritesNothingBeforeCollectionIsOn) {
    analytics.ProgressionEventSingleMode(GAProgressionStatus::Complete, 2);
    EXPECT_TRUE(Events("Firebase").empty());
    EXPECT_EQ(Events("GameAnalytics").size(), 1u);
}

TEST_F(DesktopAnalyticsTest, KeysAndIdsAreMaskedInTheEventsFile) {
    SetUpFirebase();
    Make<AdsManager>("Ads");
    analytics.RevReport_Max("desktop-max-inter", {"desktop-max-inter", "INTER", "AppLovin", "", 0.01});
    analytics.RevReport_Admob({1000, "USD", 0}, AppmetricaAnalytics::AdFormat::Banner, "desktop-admob-banner");
    // The raw text is searched, not parsed fields, so an id is found in whichever key or value it
    // turns up.
    const std::string text = ReadText(EventsFile());
    EXPECT_EQ(text.find("desktop-max-inter"), std::string::npos) << text;
    EXPECT_EQ(text.find("desktop-admob-banner"), std::string::npos) << text;
    // Masking replaces the id inside a longer value and keeps the text around it, here the INTER_
    // prefix.
    EXPECT_NE(text.find("INTER_[masked]"), std::string::npos) << "Adjust's revenue unit";
    for (const auto& e : Events("Adjust")) EXPECT_EQ(e["event"], "ad_revenue");
    // The loop above also passes on an empty list, so the count is needed: two revenue reports,
    // one Adjust event each.
    EXPECT_EQ(Events("Adjust").size(), 2u);
    EXPECT_EQ(Events("AppMetrica").size(), 2u);
}

TEST_F(DesktopAnalyticsTest, RemoteValuesComeFromTheFileAfterTheFetchDelay) {
    WriteText(data / "remote-config.json", R"({"InterstitialTimer": 45, "FirstInterTimer": 15, "UseHeavyMass": false})");
    SetUpFirebase(); // 0.15 s: the fetch has started
    // This brings the clock to 0.55 s after Initialize() with the default 30 still in place; the
    // next run brings it to 0.75 s, when the file's 45 must be there.
    Run(0.4);
    EXPECT_EQ(PrefsHandler::TimerAmount, 30.0);
    Run(0.2);
    EXPECT_EQ(PrefsHandler::TimerAmount, 45.0);
    EXPECT_EQ(PrefsHandler::FirstInterTimer, 15.0);
    EXPECT_FALSE(PrefsHandler::FetchedDataToUseHeavyRb);
}

TEST_F(DesktopAnalyticsTest, TheRemoteFileMayAlsoSitUnderTheAssets) {
    settings.desktop.remoteConfig.root = "assets";
    settings.desktop.remoteConfig.file = "Settings/remote.json";
    Install();
    // The number is given as a string on purpose: "60" must be read as 60.0.
    WriteText(assets / "Settings/remote.json", R"({"InterstitialTimer": "60"})");
    SetUpFirebase();
    Run(1);
    EXPECT_EQ(PrefsHandler::TimerAmount, 60.0);
}

TEST_F(DesktopAnalyticsTest, AFetchThatCannotReadItsFileKeepsTheDefaults) {
    // `fails` turns on the simulated fetch failure. `logged` is the case's own message, or null
    // where only the common failure line is checked.
    struct Case {
        const char* file;
        bool fails;
        const char* logged;
    };
    const Case cases[] = {
        {"../outside.json", false, "desktop.remoteConfig.file: the path may not step out of its folder"},
        {"broken.json", false, "broken.json: not valid JSON: parse error at line 1"},
        {"huge.json", false, "huge.json: number overflow parsing '1e999' at InterstitialTimer"},
        {"list.json", false, "list.json is not a JSON object"},
        {"absent.json", false, "cannot be read"},
        {"remote-config.json", true, nullptr},
    };
    WriteText(data / "broken.json", "{ nope");
    WriteText(data / "huge.json", R"({"InterstitialTimer": 1e999})");
    WriteText(data / "list.json", "[5]");
    // A good file with a value other than the default: in the last case 30 must stay, which shows
    // that fetchFails wins over readable content.
    WriteText(data / "remote-config.json", R"({"InterstitialTimer": 5})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The values are static and outlive a case, so each case starts again from the defaults
        // and from an empty log.
        PrefsHandler::ResetToDefaults();
        logs.Clear();
        settings.desktop.remoteConfig.file = c.file;
        settings.desktop.remoteConfig.fetchFails = c.fails;
        Install();
        // Made here rather than through SetUpFirebase(), since the reference is needed to destroy
        // the manager before the next case makes another.
        auto& firebase = Make<FirebaseManager>("Firebase");
        (void)firebase.Initialize();
        Run(1);
        EXPECT_EQ(PrefsHandler::TimerAmount, 30.0);
        if (c.logged) {
            EXPECT_TRUE(logs.Contains(c.logged)) << logs.All();
        }
        EXPECT_TRUE(logs.Contains("Remote config: the fetch failed; keeping the current values")) << logs.All();
        Destroy(firebase.GetGameObject());
        Run(0.05);
    }
}

// Lines as written: keys in the order they were sent.
std::vector<nlohmann::ordered_json> OrderedLines(const std::filesystem::path& file) {
    // Plain nlohmann::json sorts its keys, which would hide the order sent; ordered_json keeps it.
    std::vector<nlohmann::ordered_json> out;
    std::istringstream lines(ReadText(file));
    for (std::string line; std::getline(lines, line);) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
    return out;
}

TEST_F(DesktopAnalyticsTest, LinesKeepTheOrderSentAndCarryTheFrameAndTheGameClock) {
    SetUpFirebase();
    Run(1);
    std::filesystem::remove(EventsFile());
    Run(0.5);
    analytics.RevReport_Max("desktop-max-inter", {"desktop-max-inter", "INTER", "Pangle", "", 0.01});
    // Read with no tick since the report, so frame and time must match the written line exactly.
    const uint64_t frame = Time::FrameCount();
    const double gameTime = Time::GetTime();

    const auto lines = OrderedLines(EventsFile());
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        EXPECT_EQ(Keys(line), (std::vector<std::string>{"service", "event", "parameters", "time", "frame", "gameTime"}));
        EXPECT_EQ(line["frame"].get<uint64_t>(), frame);
        EXPECT_DOUBLE_EQ(line["gameTime"].get<double>(), gameTime);
    }
    const auto paid = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l["event"] == "paid_ad_impression"; });
    ASSERT_NE(paid, lines.end());
    EXPECT_EQ(Keys((*paid)["parameters"]),
              (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}));
    const auto ad = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l["service"] == "Adjust"; });
    ASSERT_NE(ad, lines.end());
    EXPECT_EQ(Keys((*ad)["parameters"]),
              (std::vector<std::string>{"source", "revenue", "currency", "adRevenueNetwork", "adRevenueUnit"}));
}

TEST_F(DesktopAnalyticsTest, EventsFromAnotherThreadAreWrittenOnTheGameThreadInTheNextFrame) {
    SetUpFirebase();
    Run(1);
    std::filesystem::remove(EventsFile());
    std::thread sdkThread([this] {
        ServiceSdks::Firebase().LogEvent("from_a_callback", {{"b", int64_t{2}}, {"a", int64_t{1}}});
        analytics.RevReport_Admob({2500, "USD", 0}, AppmetricaAnalytics::AdFormat::Interstitial, "desktop-admob-inter");
    });
    // Once joined, the thread has posted everything, and only a tick is lacking before the lines
    // are written.
    sdkThread.join();
    EXPECT_FALSE(std::filesystem::exists(EventsFile())) << "nothing is written from the SDK's thread";
    engine.Tick(1.0f / 60);
    const auto lines = OrderedLines(EventsFile());
    std::vector<std::string> written;
    for (const auto& line : lines) {
        written.push_back(line["service"].get<std::string>() + ":" + line["event"].get<std::string>());
        EXPECT_EQ(line["frame"].get<uint64_t>(), Time::FrameCount());
    }
    EXPECT_EQ(written, (std::vector<std::string>{"Firebase:from_a_callback", "Adjust:ad_revenue", "AppMetrica:ad_revenue",
                                                 "Firebase:paid_ad_impression"}));
    // "b" before "a" is not alphabetical, so sorting the parameters on the way would show here.
    EXPECT_EQ(Keys(lines.at(0)["parameters"]), (std::vector<std::string>{"b", "a"}));
}

TEST_F(DesktopAnalyticsTest, AnEventPostedAsTheServicesCloseIsDroppedWithThem) {
    SetUpFirebase();
    std::thread sdkThread([] { ServiceSdks::Firebase().LogEvent("late", {}); });
    sdkThread.join();
    // No tick comes between the post and this call, so the event is still waiting when its
    // services go.
    Install(); // the old set and its events file writer are gone
    Run(0.05);
    for (const auto& e : Events()) EXPECT_NE(e["event"], "late");
}

} // namespace
} // namespace wf::test
