/*
 * Notes each request in the call log and in plain flags; loading raises no event, so the test
 * decides how it ends.
 */
#include "services/sdk/fake/FakeBannerView.h"

namespace wf {

void FakeBannerView::LoadAd(const AdRequest& request) {
    Record("LoadAd");
    lastRequestKeywords = request.keywords;
}
void FakeBannerView::Show() {
    Record("Show");
    shown = true;
}
void FakeBannerView::Hide() {
    Record("Hide");
    shown = false;
}
void FakeBannerView::Destroy() {
    Record("Destroy");
    // `shown` is left as it was.
    destroyed = true;
}

} // namespace wf
