/*
 * Puts the global state that services read into a known condition before each test and resets the
 * settings and preference folder afterwards. Tests create managers on the fixture's engine,
 * advance them with Run or Frame, and then inspect the fakes and the captured log.
 */
#include "tests/services/support/ServiceTest.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/PrefsHandler.h"
#include "services/monetisation/AdsCaller.h"

namespace wf::test {

ServiceTest::ServiceTest() {
    // The folder is switched before the reset, so the defaults apply to the temporary preferences
    // and not to the user's own.
    PlayerPrefs::SetDirectory(prefsFolder.Path());
    PrefsHandler::ResetToDefaults();
    // This flag is static and would otherwise carry over from an earlier test in the same process.
    AdsCaller::IsInterstitialAdPresent = false;
    // Delayed calls by name reach the managers through the type registry.
    TypeRegistry::Instance();
    Log::SetEnabled(true);
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    ServiceSettings::SetCurrent(TestSettings());
}

ServiceTest::~ServiceTest() {
    Log::SetEnabled(true);
    ServiceSettings::SetCurrent(ServiceSettings{});
    PlayerPrefs::SetDirectory({});
}

ServiceSettings ServiceTest::TestSettings() {
    ServiceSettings s;
    s.max.sdkKey = "test-max-sdk-key";
    s.max.interstitialAdUnitId = "max-inter-unit";
    s.max.rewardedAdUnitId = "max-rewarded-unit";
    s.max.bannerAdUnitId = "max-banner-unit";
    s.admob.bannerId = "admob-banner-unit";
    s.admob.rectBannerId = "admob-rect-unit";
    s.admob.interstitialId = "admob-inter-unit";
    s.admob.rewardedId = "admob-rewarded-unit";
    s.admob.appOpenId = "admob-appopen-unit";
    s.admob.requestKeyword = "test-keyword";
    s.consent.testDeviceHashedId = "0123456789ABCDEF0123456789ABCDEF";
    return s;
}

int ServiceTest::Lines(const std::string& text) const {
    int n = 0;
    // The comparison is evaluated first and adds 1 for an exact match or 0 otherwise.
    for (const LogCapture::Line& line : logs.Lines()) n += line.text == text;
    return n;
}

void ServiceTest::Run(double seconds, float dt) {
    // Unscaled time keeps advancing when a test sets the time scale to 0, so the loop still ends.
    const double end = Time::UnscaledTime() + seconds - TimeEpsilon;
    while (Time::UnscaledTime() < end) engine.Tick(dt);
}

} // namespace wf::test
