/*
 * Keeps two in-memory flags for the heavy-bodies switch, the last fetched value and the value in
 * force, in step with one stored pref. Applying reads the store into the fetched flag and copies
 * that to the one in force; publishing writes both flags, then the store.
 */
#include "game/core/PrefsHandler.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PrefsData.h"

namespace wf {

void PrefsHandler::ResetToDefaults() {
    InterstitialTimerString = "InterstitialTimer";
    FirstInterTimeString = "FirstInterTimer";
    HeavyRbString = "UseHeavyMass";
    TimerAmount = 30.0;
    FirstInterTimer = 30.0;
    UseHeavyRb = true;
    FetchedDataToUseHeavyRb = true;
    IsBannerShowing = false;
}

void PrefsHandler::ApplyFetchedHeavyRb() {
    const IntPref& stored = PrefsData::FetchedDataToUseHeavyRb;
    // Nothing stored yet (no fetch has ever succeeded): the value held here.
    if (PlayerPrefs::HasKey(stored.Key())) {
        const int32_t value = stored.Get();
        // A stored 2, say, is logged and leaves the fetched flag as it was, so the switch in force
        // takes that earlier value.
        if (value == 0 || value == 1) {
            FetchedDataToUseHeavyRb = value == 1;
        } else {
            Log::Warning(PlayerPrefs::FilePath().string(), ": \"", stored.Key(), "\" is ", value,
                         ", not 0 or 1; using ", FetchedDataToUseHeavyRb ? "true" : "false");
        }
    }
    UseHeavyRb = FetchedDataToUseHeavyRb;
}

void PrefsHandler::PublishFetchedHeavyRb(bool useHeavy) {
    FetchedDataToUseHeavyRb = useHeavy;
    UseHeavyRb = useHeavy;
    PrefsData::FetchedDataToUseHeavyRb.Set(useHeavy ? 1 : 0);
}

} // namespace wf
