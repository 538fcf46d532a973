/*
 * Builds the desktop SDK set from quick test settings before each test and undoes the global state
 * afterwards. The constructor fills the settings and options, and Install then publishes the
 * settings, creates the services from them and installs the set. A test moves time forward with
 * Run, which ticks the engine, and reads back what the services recorded through Events, which
 * parses the events file afresh on each call.
 */
#include "tests/services/sdk/DesktopTest.h"

#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/PrefsHandler.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/monetisation/AdsCaller.h"

namespace wf::test {

// This body runs before the member set is destroyed, so the SDKs are uninstalled while the struct
// still holds them.
DesktopTest::Installed::~Installed() { ServiceSdks::Uninstall(); }

DesktopTest::DesktopTest() {
    PlayerPrefs::SetDirectory(data.Path());
    PrefsHandler::ResetToDefaults();
    AdsCaller::IsInterstitialAdPresent = false;
    TypeRegistry::Instance();
    Log::SetEnabled(true);
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);

    settings.max.sdkKey = "desktop-test-key";
    settings.max.interstitialAdUnitId = "desktop-max-inter";
    settings.max.rewardedAdUnitId = "desktop-max-rewarded";
    settings.max.bannerAdUnitId = "desktop-max-banner";
    settings.admob.bannerId = "desktop-admob-banner";
    settings.admob.rectBannerId = "desktop-admob-rect";
    settings.admob.interstitialId = "desktop-admob-inter";
    settings.admob.rewardedId = "desktop-admob-rewarded";
    settings.admob.appOpenId = "desktop-admob-appopen";
    settings.admob.requestKeyword = "desktop-keyword";
    settings.consent.testDeviceHashedId = "FEDCBA9876543210FEDCBA9876543210";
    DesktopSimulation& d = settings.desktop;
    d.sdkInitDelaySeconds = 0.1f;
    d.headlessAutoCloseSeconds = 1.0f;
    for (SimulatedAdUnit* u : {&d.max.interstitial, &d.max.rewarded, &d.max.banner, &d.admob.interstitial,
                               &d.admob.rewarded, &d.admob.banner, &d.admob.rectBanner, &d.admob.appOpen}) {
        u->fillRate = 1;
        u->loadDelaySeconds = 0.2f;
        u->displayFailureRate = 0;
    }
    d.consent.updateDelaySeconds = 0.1f;
    d.firebase.checkDelaySeconds = 0.1f;
    d.remoteConfig.fetchDelaySeconds = 0.5f;
    options.assetRoot = assets.Path();
    Install();
}

// Runs before the members are destroyed, so the engine and the installed set still exist while the
// global settings return to their defaults.
DesktopTest::~DesktopTest() {
    Log::SetEnabled(true);
    ServiceSettings::SetCurrent(ServiceSettings{});
    PlayerPrefs::SetDirectory({});
}

void DesktopTest::Install() {
    ServiceSettings::SetCurrent(settings);
    _installed.set = DesktopServices::Create(settings, options);
    ServiceSdks::Install(_installed.set);
}

void DesktopTest::Run(double seconds, float dt) {
    // The epsilon absorbs rounding in the summed frame times, which could otherwise cost one extra
    // frame at the end.
    const double end = Time::UnscaledTime() + seconds - TimeEpsilon;
    while (Time::UnscaledTime() < end) engine.Tick(dt);
}

std::vector<nlohmann::json> DesktopTest::Events() const {
    std::vector<nlohmann::json> out;
    std::istringstream lines(ReadText(EventsFile()));
    for (std::string line; std::getline(lines, line);) {
        // With exceptions turned off, a bad line comes back as a discarded value, so it fails the
        // test while the remaining lines are still read.
        nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(record.is_discarded()) << "not JSON: " << line;
        if (!record.is_discarded()) out.push_back(record);
    }
    return out;
}

std::vector<nlohmann::json> DesktopTest::Events(const std::string& service) const {
    std::vector<nlohmann::json> out;
    // A record without a service field counts as "", so it is matched only by an empty filter.
    for (const auto& e : Events())
        if (e.value("service", "") == service) out.push_back(e);
    return out;
}

} // namespace wf::test
