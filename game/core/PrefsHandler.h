#pragma once
// Run-time settings shared across the game that are not stored: the remote
// configuration keys, the advertising delays and heavy-bodies switch that
// remote configuration can change, and the banner flag. Every launch starts
// from these defaults.
#include <string>

namespace wf {

struct PrefsHandler {
    static inline std::string InterstitialTimerString = "InterstitialTimer";
    static inline std::string FirstInterTimeString = "FirstInterTimer";
    static inline std::string HeavyRbString = "UseHeavyMass";
    static inline double TimerAmount = 30.0;     // seconds between interstitials
    static inline double FirstInterTimer = 30.0; // seconds before the first interstitial
    // In force for this run; copied from the fetched value once, at loading.
    static inline bool UseHeavyRb = true;
    static inline bool FetchedDataToUseHeavyRb = true;
    static inline bool IsBannerShowing = false;

    // Back to the launch defaults (tests that play several runs in one process).
    static void ResetToDefaults();
};

} // namespace wf
