#pragma once
// Run-time settings shared across the game: the remote configuration keys,
// the advertising delays and heavy-bodies switch that remote configuration
// can change, and the banner flag. Every launch starts from these defaults;
// only the fetched heavy-bodies switch is also stored, because it arrives
// after the first bodies have started and must still count the next launch.
#include <string>

namespace wf {

struct PrefsHandler {
    static inline std::string InterstitialTimerString = "InterstitialTimer";
    static inline std::string FirstInterTimeString = "FirstInterTimer";
    static inline std::string HeavyRbString = "UseHeavyMass";
    static inline double TimerAmount = 30.0;     // seconds between interstitials
    static inline double FirstInterTimer = 30.0; // seconds before the first interstitial
    // In force for every puppet and body that starts from now on: taken
    // from the stored fetch at loading, and from a new fetch when it arrives.
    static inline bool UseHeavyRb = true;
    static inline bool FetchedDataToUseHeavyRb = true;
    static inline bool IsBannerShowing = false;

    // Back to the launch defaults (tests that play several runs in one process).
    static void ResetToDefaults();
    // The loading scene's first step: the last fetched switch (this run's, or
    // the one stored by an earlier run) becomes the switch in force.
    static void ApplyFetchedHeavyRb();
    // A fetched "UseHeavyMass": in force at once and stored for the next launch.
    static void PublishFetchedHeavyRb(bool useHeavy);
};

} // namespace wf
