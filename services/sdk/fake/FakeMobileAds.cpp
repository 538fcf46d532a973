/*
 * Holds each ad load in a queue for its kind until the test answers it, so the test decides when
 * and how a request ends. A load call records itself and queues the request with a closure that
 * converts the fake ad to the interface its caller expects. The Fire functions take the oldest
 * entry through TakeOldest and run its closure after the mutex is released. Initialization
 * callbacks wait in the same way, but are all released together. The remaining calls are answered
 * at once from fields the test can set.
 */
#include "services/sdk/fake/FakeMobileAds.h"

namespace wf {
namespace {

// Joins the keywords with commas so that they fit one logged argument: "a" and "b" give "a,b", and
// no keywords give an empty string.
std::string Keywords(const AdRequest& request) {
    std::string out;
    for (const std::string& k : request.keywords) out += (out.empty() ? "" : ",") + k;
    return out;
}

} // namespace

void FakeMobileAds::Initialize(std::function<void()> onInitialized) {
    Record("Initialize");
    std::lock_guard lock(_mutex);
    _onInitialized.push_back(std::move(onInitialized));
}

void FakeMobileAds::FireInitialized() {
    std::vector<std::function<void()>> callbacks;
    {
        std::lock_guard lock(_mutex);
        // Swapping empties the list, so each callback runs once and a second fire finds only later
        // registrations. The calls happen outside the lock because a callback may call back into
        // this fake, and std::mutex is not recursive.
        callbacks.swap(_onInitialized);
    }
    for (auto& c : callbacks)
        if (c) c();
}

void FakeMobileAds::LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                       AdLoadCallback<IInterstitialAd> onLoaded) {
    Record("LoadInterstitialAd", {adUnitId, Keywords(request)});
    std::lock_guard lock(_mutex);
    _pending[FakeAdmobAd::Kind::Interstitial].push_back(
        {{adUnitId, request}, [onLoaded](std::shared_ptr<FakeAdmobAd> ad, std::optional<LoadAdError> error) {
             // The converted pointer shares ownership with the one FireLoaded returns, so game and
             // test hold the same ad. A null ad stays null.
             onLoaded(std::shared_ptr<IInterstitialAd>(ad), error);
         }});
}

void FakeMobileAds::LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                   AdLoadCallback<IRewardedAd> onLoaded) {
    Record("LoadRewardedAd", {adUnitId, Keywords(request)});
    std::lock_guard lock(_mutex);
    _pending[FakeAdmobAd::Kind::Rewarded].push_back(
        {{adUnitId, request}, [onLoaded](std::shared_ptr<FakeAdmobAd> ad, std::optional<LoadAdError> error) {
             onLoaded(std::shared_ptr<IRewardedAd>(ad), error);
         }});
}

void FakeMobileAds::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                                  AdLoadCallback<IAppOpenAd> onLoaded) {
    Record("LoadAppOpenAd", {adUnitId, std::to_string(static_cast<int>(orientation)), Keywords(request)});
    std::lock_guard lock(_mutex);
    _pending[FakeAdmobAd::Kind::AppOpen].push_back(
        {{adUnitId, request, orientation}, [onLoaded](std::shared_ptr<FakeAdmobAd> ad, std::optional<LoadAdError> error) {
             onLoaded(std::shared_ptr<IAppOpenAd>(ad), error);
         }});
}

std::shared_ptr<IBannerView> FakeMobileAds::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                             AdPosition position) {
    // The size is logged as one argument, so 320 by 50 reads "320x50", and the position as its
    // enum number.
    Record("CreateBannerView", {adUnitId, std::to_string(size.width) + "x" + std::to_string(size.height),
                                std::to_string(static_cast<int>(position))});
    auto view = std::make_shared<FakeBannerView>(adUnitId, size, position);
    std::lock_guard lock(_mutex);
    // Kept in creation order and shared with the caller, so the view lives on here after the game
    // drops it.
    bannerViews.push_back(view);
    return view;
}

AdSize FakeMobileAds::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    Record("GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth", {std::to_string(width)});
    return {width, adaptiveBannerHeight};
}

float FakeMobileAds::GetDeviceScale() {
    Record("GetDeviceScale");
    return deviceScale;
}

std::optional<std::string> FakeMobileAds::GetApplicationPreferenceString(const std::string& key) {
    Record("GetApplicationPreferenceString", {key});
    std::lock_guard lock(_mutex);
    auto it = preferences.find(key);
    // A missing key gives nullopt, which differs from a key stored with an empty value.
    if (it == preferences.end()) return std::nullopt;
    return it->second;
}

size_t FakeMobileAds::PendingLoads(FakeAdmobAd::Kind kind) const {
    std::lock_guard lock(_mutex);
    // Uses find because operator[] would insert a queue, which a const method cannot do.
    auto it = _pending.find(kind);
    return it == _pending.end() ? 0 : it->second.size();
}

std::optional<FakeMobileAds::LoadRequest> FakeMobileAds::PendingLoad(FakeAdmobAd::Kind kind) const {
    std::lock_guard lock(_mutex);
    auto it = _pending.find(kind);
    if (it == _pending.end() || it->second.empty()) return std::nullopt;
    return it->second.front().request;
}

std::optional<FakeMobileAds::Pending> FakeMobileAds::TakeOldest(FakeAdmobAd::Kind kind) {
    std::lock_guard lock(_mutex);
    auto& queue = _pending[kind];
    if (queue.empty()) return std::nullopt;
    // Moved out and removed under the lock, so two threads firing at once cannot answer the same
    // request.
    Pending p = std::move(queue.front());
    queue.pop_front();
    return p;
}

std::shared_ptr<FakeAdmobAd> FakeMobileAds::FireLoaded(FakeAdmobAd::Kind kind) {
    auto pending = TakeOldest(kind);
    if (!pending) return nullptr;
    auto ad = std::make_shared<FakeAdmobAd>(kind, pending->request.adUnitId);
    // A callback may request another load here: with two waiting, one is left, and the new one
    // joins behind it.
    pending->answer(ad, std::nullopt);
    return ad;
}

void FakeMobileAds::FireLoadFailed(FakeAdmobAd::Kind kind, LoadAdError error) {
    if (auto pending = TakeOldest(kind)) pending->answer(nullptr, error);
}

void FakeMobileAds::FireLoadEmpty(FakeAdmobAd::Kind kind) {
    if (auto pending = TakeOldest(kind)) pending->answer(nullptr, std::nullopt);
}

} // namespace wf
