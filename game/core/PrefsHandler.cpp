#include "game/core/PrefsHandler.h"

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

} // namespace wf
