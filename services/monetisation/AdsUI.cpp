#include "services/monetisation/AdsUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "services/monetisation/AdsCaller.h"

namespace wf {

WF_COMPONENT(AdsUI) {}

void AdsUI::OnEnable() { StartRoutine(AnnounceThenShow(), "AnnounceThenShow"); }

Routine AdsUI::AnnounceThenShow() {
    float elapsed = 0;
    // The ad is asked for in the first frame that finds the time accumulated.
    while (elapsed < AnnounceSeconds - static_cast<float>(TimeEpsilon)) {
        elapsed += Time::DeltaTime();
        co_await NextFrame{};
    }
    if (AdsCaller::Instance) AdsCaller::Instance->ShowInterstitialAd();
    else Log::Warning(GetGameObject().GetName(), ": AdsUI: there is no AdsCaller to show the interstitial");
    GetGameObject().SetActive(false);
}

} // namespace wf
