/*
 * Installs the fakes as the service set for this object's lifetime.
 */
#include "services/sdk/fake/FakeSdks.h"

namespace wf {

FakeSdks::FakeSdks() : now(std::chrono::sys_days{std::chrono::year{2024} / 6 / 1}) {
    SdkSet set;
    set.max = max;
    set.mobileAds = mobileAds;
    set.consent = consent;
    set.firebase = firebase;
    set.gameAnalytics = gameAnalytics;
    set.appMetrica = appMetrica;
    set.adjust = adjust;
    // Reads the field on each call, so Advance shows at once; capturing this ties the set to this
    // object.
    set.clock = [this] { return now; };
    set.screen = [this] { return screen; };
    ServiceSdks::Install(std::move(set));
}

FakeSdks::~FakeSdks() { ServiceSdks::Uninstall(); }

} // namespace wf
