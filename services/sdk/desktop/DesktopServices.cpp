#include "services/sdk/desktop/DesktopServices.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "services/sdk/desktop/DesktopAdjust.h"
#include "services/sdk/desktop/DesktopAdScreen.h"
#include "services/sdk/desktop/DesktopAppMetrica.h"
#include "services/sdk/desktop/DesktopConsentSdk.h"
#include "services/sdk/desktop/DesktopEventLog.h"
#include "services/sdk/desktop/DesktopFirebase.h"
#include "services/sdk/desktop/DesktopGameAnalytics.h"
#include "services/sdk/desktop/DesktopMaxSdk.h"
#include "services/sdk/desktop/DesktopMobileAds.h"
#include "services/sdk/desktop/DesktopScheduler.h"
#include "services/sdk/desktop/SafePath.h"

namespace wf {
namespace {

// Used for both the events file and Firebase, which keeps the two on the same folder.
std::filesystem::path DataFolder(const DesktopServicesOptions& options) {
    return options.dataFolder.empty() ? PlayerPrefs::Directory() : options.dataFolder;
}

} // namespace

std::filesystem::path DesktopServices::EventsFile(const ServiceSettings& settings, const DesktopServicesOptions& options) {
    const std::filesystem::path folder = DataFolder(options);
    std::string error;
    // A path that SafePath rejects does not stop start-up: the reason is logged and the default
    // file name is used in the same folder, so callers get a path either way.
    if (auto path = SafePath::Inside(folder, settings.desktop.eventsFile, error)) return *path;
    const DesktopSimulation defaults;
    Log::Warning(SettingsFile, ": desktop.eventsFile: ", error, "; using ", defaults.eventsFile);
    return folder / defaults.eventsFile;
}

SdkSet DesktopServices::Create(const ServiceSettings& settings, const DesktopServicesOptions& options) {
    const DesktopSimulation& sim = settings.desktop;
    auto events = std::make_shared<DesktopEventLog>(EventsFile(settings, options), settings.Secrets());
    auto screen = std::make_shared<DesktopAdScreen>(options.adPresenter, sim.headlessAutoCloseSeconds);

    SdkSet set;
    set.max = std::make_shared<DesktopMaxSdk>(sim, screen);
    set.mobileAds = std::make_shared<DesktopMobileAds>(sim, screen);
    set.consent = std::make_shared<DesktopConsentSdk>(sim, options.consentPresenter);
    set.firebase = std::make_shared<DesktopFirebase>(sim, options.assetRoot, DataFolder(options), events);
    set.gameAnalytics = std::make_shared<DesktopGameAnalytics>(events);
    set.appMetrica = std::make_shared<DesktopAppMetrica>(events);
    set.adjust = std::make_shared<DesktopAdjust>(events);
    // The two numbers are copied into the callable, since the set outlives the settings object
    // that Install passes in.
    set.screen = [width = sim.screenWidth, safe = sim.safeAreaWidth] { return ScreenMetrics{width, safe}; };
    return set;
}

LoadResult<ServiceSettings> DesktopServices::Install(const DesktopServicesOptions& options) {
    // The desktop stands in for the phone: its simulated networks are
    // reachable unless the run says otherwise.
    Application::SetInternetReachability(options.offline ? NetworkReachability::NotReachable
                                                         : NetworkReachability::ReachableViaLocalAreaNetwork);
    LoadResult<ServiceSettings> result = ServiceSettings::Load(SettingsResource);
    // If loading fails, default settings take over and the services are still installed; the
    // caller learns of the failure from the returned result.
    const ServiceSettings settings = result.ValueOr(ServiceSettings{});
    // Made current before the SDKs are installed, so code that finds the SDKs also finds the
    // settings they were built from.
    ServiceSettings::SetCurrent(settings);
    ServiceSdks::Install(Create(settings, options));
    // Join the frame loop now, so focus changes are seen from the first frame.
    if (Engine* engine = Engine::TryCurrent()) engine->GetSystem<DesktopScheduler>();
    return result;
}

} // namespace wf
