#pragma once
// Where the service managers find the outside SDKs: one set, installed by the
// app (desktop implementations) or by a test (fakes) before the loading scene
// is built, and left in place while the services run. Reaching an SDK that
// was never installed is a set-up fault and asserts.
//
// Besides the seven SDKs the set carries the two platform readings the ad
// adapters need: local wall-clock time (app-open ads expire after 6 hours)
// and the screen's width (the adaptive banner).
#include <chrono>
#include <functional>
#include <memory>

#include "services/sdk/IAdjust.h"
#include "services/sdk/IAppMetrica.h"
#include "services/sdk/IConsentSdk.h"
#include "services/sdk/IFirebase.h"
#include "services/sdk/IGameAnalytics.h"
#include "services/sdk/IMaxSdk.h"
#include "services/sdk/IMobileAds.h"

namespace wf {

struct ScreenMetrics {
    int width = 0;            // pixels
    float safeAreaWidth = 0;  // pixels; 0 when the platform reports no safe area
};

struct SdkSet {
    std::shared_ptr<IMaxSdk> max;
    std::shared_ptr<IMobileAds> mobileAds;
    std::shared_ptr<IConsentSdk> consent;
    std::shared_ptr<IFirebase> firebase;
    std::shared_ptr<IGameAnalytics> gameAnalytics;
    std::shared_ptr<IAppMetrica> appMetrica;
    std::shared_ptr<IAdjust> adjust;
    // Empty: the system clock.
    std::function<std::chrono::system_clock::time_point()> clock;
    // Empty: a 1080-pixel screen with no safe area.
    std::function<ScreenMetrics()> screen;
};

class ServiceSdks {
public:
    static void Install(SdkSet sdks);
    static void Uninstall();
    static bool IsInstalled();

    static IMaxSdk& Max();
    static IMobileAds& MobileAds();
    static IConsentSdk& Consent();
    static IFirebase& Firebase();
    static IGameAnalytics& GameAnalytics();
    static IAppMetrica& AppMetrica();
    static IAdjust& Adjust();
    static std::chrono::system_clock::time_point Now();
    static ScreenMetrics Screen();
};

} // namespace wf
