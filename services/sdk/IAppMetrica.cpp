/*
 * Turns an ad type into fixed text through a switch without a default; a number outside the
 * enumerators, such as a cast 7, comes out as "Other".
 */
#include "services/sdk/IAppMetrica.h"

namespace wf {

const char* ToString(AppMetricaAdType type) {
    switch (type) {
    case AppMetricaAdType::Native: return "Native";
    case AppMetricaAdType::Banner: return "Banner";
    case AppMetricaAdType::Rewarded: return "Rewarded";
    case AppMetricaAdType::Interstitial: return "Interstitial";
    case AppMetricaAdType::Mrec: return "Mrec";
    case AppMetricaAdType::AppOpen: return "AppOpen";
    case AppMetricaAdType::Other: return "Other";
    }
    return "Other";
}

} // namespace wf
