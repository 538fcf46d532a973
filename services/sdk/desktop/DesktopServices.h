#pragma once
// Builds the desktop set of outside SDKs from the service settings: ads
// simulated on one shared ad screen, consent with a form, Firebase with
// remote configuration from a file, and the analytics services writing to
// the events file in the user's data folder (by default the preference
// store's folder, so tests and the app's --prefs option move both).
//
// The stand-ins run on the current engine's frame loop: install after the
// engine is made.
#include <filesystem>

#include "services/sdk/ServiceSdks.h"
#include "services/sdk/ServiceSettings.h"
#include "services/sdk/desktop/DesktopConsentForm.h"
#include "services/sdk/desktop/IAdPresenter.h"

namespace wf {

struct DesktopServicesOptions {
    std::filesystem::path assetRoot;
    // Empty: PlayerPrefs::Directory().
    std::filesystem::path dataFolder;
    // Null: headless; full-screen ads and the consent form close by themselves.
    IAdPresenter* adPresenter = nullptr;
    IConsentFormPresenter* consentPresenter = nullptr;
    // Install: the simulated networks are unreachable (no ads; the services start at once).
    bool offline = false;
};

class DesktopServices {
public:
    static constexpr const char* SettingsFile = "Settings/services.json";
    static constexpr const char* SettingsResource = "Settings/services";

    static SdkSet Create(const ServiceSettings& settings, const DesktopServicesOptions& options);
    // Sets the network the desktop simulates, reads Settings/services from the
    // asset roots (Resources), makes it the current settings and installs the
    // desktop SDKs; returns what was read. Problems in the settings file are
    // logged by the reader.
    static LoadResult<ServiceSettings> Install(const DesktopServicesOptions& options);
    // Where the events file of these settings goes.
    static std::filesystem::path EventsFile(const ServiceSettings& settings, const DesktopServicesOptions& options);
};

} // namespace wf
