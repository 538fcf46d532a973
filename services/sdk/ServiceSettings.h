#pragma once
// The app's outside-service settings, the resource "Settings/services":
// MAX and AdMob keys and ad-unit ids, the consent test device, the request
// keyword, the start-up time-out, and how the desktop build simulates the
// services. Keys and ids live only here and in the settings file: no code
// holds a value and no log line shows one.
//
// Loading never fails the game: a missing file, a field of the wrong kind or
// out of range is logged with the file and the field, and its default stays.
// Current() is set once before the services start and only read afterwards
// (also from SDK callback threads).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadResult.h"
#include "services/sdk/IFirebase.h"

namespace wf {

// How the desktop build simulates one kind of ad of one network.
struct SimulatedAdUnit {
    float fillRate = 1.0f;            // 0..1: share of loads that deliver an ad
    float loadDelaySeconds = 1.0f;    // real seconds from request to result
    float displayFailureRate = 0.0f;  // 0..1: share of shows that fail
    double revenuePerImpression = 0;  // US dollars paid per impression
    std::string networkName;          // reported as the serving network
};

struct DesktopSimulation {
    uint32_t seed = 1;                      // of the fill and failure draws
    float sdkInitDelaySeconds = 0.5f;       // real seconds until an SDK reports itself up
    float headlessAutoCloseSeconds = 3.0f;  // real seconds a full-screen ad or form stays without a UI
    std::string eventsFile = "service-events.jsonl"; // in the user's data folder
    float deviceScale = 1.0f;               // physical pixels per density-independent pixel
    int screenWidth = 1080;                 // pixels
    float safeAreaWidth = 1080;             // pixels; 0 = no safe area reported

    struct MaxAds {
        SimulatedAdUnit interstitial{1.0f, 1.0f, 0.0f, 0.012, "AppLovin"};
        SimulatedAdUnit rewarded{1.0f, 1.0f, 0.0f, 0.02, "AppLovin"};
        SimulatedAdUnit banner{1.0f, 1.0f, 0.0f, 0.0005, "AppLovin"};
    } max;
    struct AdmobAds {
        SimulatedAdUnit interstitial{1.0f, 1.0f, 0.0f, 0.01, "Admob"};
        SimulatedAdUnit rewarded{1.0f, 1.0f, 0.0f, 0.015, "Admob"};
        SimulatedAdUnit banner{1.0f, 1.0f, 0.0f, 0.0004, "Admob"};
        SimulatedAdUnit rectBanner{1.0f, 1.0f, 0.0f, 0.0006, "Admob"};
        SimulatedAdUnit appOpen{1.0f, 1.0f, 0.0f, 0.008, "Admob"};
    } admob;
    struct Consent {
        // Where the simulated device is: "EEA" or "NotEEA".
        std::string region = "EEA";
        // The simulated device's hashed id; a request listing it gets its debug geography.
        std::string deviceHashedId;
        float updateDelaySeconds = 0.3f;
        bool updateFails = false;
        bool formFails = false;
        // Decision taken when no UI shows the form: "AcceptAll", "RejectAll" or
        // "ChoosePurposes" (then headlessPurposes, one '0'/'1' per purpose).
        std::string headlessDecision = "AcceptAll";
        std::string headlessPurposes;
    } consent;
    struct Firebase {
        DependencyStatus dependencyStatus = DependencyStatus::Available;
        float checkDelaySeconds = 0.2f;
    } firebase;
    struct RemoteConfig {
        // "assets" (the asset root) or "data" (the user's data folder).
        std::string root = "data";
        // Relative to the root; may not leave it.
        std::string file = "remote-config.json";
        float fetchDelaySeconds = 1.0f;
        bool fetchFails = false;
    } remoteConfig;
};


struct ServiceSettings {
    struct Max {
        std::string sdkKey;
        std::string interstitialAdUnitId;
        std::string rewardedAdUnitId;
        std::string bannerAdUnitId = "YOUR_BANNER_AD_UNIT_ID";
    } max;
    struct Admob {
        std::string bannerId;
        std::string rectBannerId;
        std::string interstitialId;
        std::string rewardedId;
        std::string appOpenId;
        // The one targeting keyword of every AdMob request.
        std::string requestKeyword;
    } admob;
    struct Consent {
        std::string testDeviceHashedId; // 32 upper-case hexadecimal characters
    } consent;
    float startupTimeoutSeconds = 10.0f; // real seconds before a silent service counts as started
    DesktopSimulation desktop;

    // Every key and id above that is set, for masking them out of records.
    std::vector<std::string> Secrets() const;

    static const ServiceSettings& Current();
    static void SetCurrent(ServiceSettings settings);

    // `resourcePath` without its extension, found in the asset roots
    // (Resources): "Settings/services".
    // A failure (the file unreadable, or not a JSON object) leaves the
    // built-in defaults; bad fields keep their defaults and are listed in a
    // partial result. One line per problem, as logged:
    // "<file>: <field>: <what is wrong>".
    static LoadResult<ServiceSettings> Load(std::string_view resourcePath);
    // `fileName` names the source in messages.
    static LoadResult<ServiceSettings> Parse(const std::string& text, const std::string& fileName);
};

} // namespace wf
