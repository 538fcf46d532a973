/*
 * Keeps one SdkSet for the whole process; Install replaces it as a whole and Uninstall resets it
 * to an empty one. The SDK accessors pass through Require, which asserts on a null pointer, while
 * Now and Screen fall back to defaults instead. The accessors return plain references that share
 * no ownership, so a caller must not hold one past the set that supplied it.
 */
#include "services/sdk/ServiceSdks.h"

#include "engine/core/Assert.h"

namespace wf {
namespace {

SdkSet& Installed() {
    static SdkSet set;
    return set;
}

template <class T> T& Require(const std::shared_ptr<T>& sdk, const char* name) {
    WF_ASSERT(sdk != nullptr, std::string("the ") + name + " SDK is used before ServiceSdks::Install");
    return *sdk;
}

} // namespace

void ServiceSdks::Install(SdkSet sdks) { Installed() = std::move(sdks); }
void ServiceSdks::Uninstall() { Installed() = SdkSet{}; }

bool ServiceSdks::IsInstalled() {
    const SdkSet& s = Installed();
    // clock and screen are not checked: both have fallbacks, so a set without them still counts as
    // installed.
    return s.max && s.mobileAds && s.consent && s.firebase && s.gameAnalytics && s.appMetrica && s.adjust;
}

IMaxSdk& ServiceSdks::Max() { return Require(Installed().max, "AppLovin MAX"); }
IMobileAds& ServiceSdks::MobileAds() { return Require(Installed().mobileAds, "Google Mobile Ads"); }
IConsentSdk& ServiceSdks::Consent() { return Require(Installed().consent, "User Messaging Platform"); }
IFirebase& ServiceSdks::Firebase() { return Require(Installed().firebase, "Firebase"); }
IGameAnalytics& ServiceSdks::GameAnalytics() { return Require(Installed().gameAnalytics, "GameAnalytics"); }
IAppMetrica& ServiceSdks::AppMetrica() { return Require(Installed().appMetrica, "AppMetrica"); }
IAdjust& ServiceSdks::Adjust() { return Require(Installed().adjust, "Adjust"); }

std::chrono::system_clock::time_point ServiceSdks::Now() {
    const SdkSet& s = Installed();
    return s.clock ? s.clock() : std::chrono::system_clock::now();
}

ScreenMetrics ServiceSdks::Screen() {
    const SdkSet& s = Installed();
    return s.screen ? s.screen() : ScreenMetrics{1080, 0};
}

} // namespace wf
