#pragma once
// The desktop ads simulation drawn with the engine's interface: full-screen
// ads (interstitial, rewarded, app open) as an overlay over everything — a
// dark backdrop that keeps every touch from the game, a card naming the
// network and format and what the impression pays, a close button — and
// banners as strips along the bottom of the screen, stacked when several
// show.
//
// The overlay's objects are made on first use in the current engine, survive
// scene changes, and are the presenter's own: it destroys them when it goes.
// Should they be destroyed, or the engine replaced, the next call builds them
// afresh in the current engine; nothing of a destroyed object is touched.
// Without a current engine the calls only keep their state. Game thread only.
//
// Banner sizes: the shorter side of the screen counts as 360 dp (a phone),
// narrowed when a banner's width would not fit across the screen. The
// network's position numbering is not followed: every banner sits at the
// bottom. A banner catches the touches on it, as a real banner view does.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "services/overlay/OverlayWidgets.h"
#include "services/sdk/desktop/IAdPresenter.h"

namespace wf {

class Button;
class Canvas;
class RectTransform;
class Text;

struct UiAdPresenterOptions {
    // Canvas sorting orders: full-screen ads over everything, banners over
    // the game's own interface.
    int fullScreenSortingOrder = 32000;
    int bannerSortingOrder = 31000;
    // Rewarded ads count down "Reward in N s" this long (real seconds; the
    // close button works throughout, as the simulation pays on closing). 0: no line.
    float rewardCountdownSeconds = 5;
};

class UiAdPresenter final : public IAdPresenter {
public:
    static constexpr float DpOnShorterSide = 360; // the screen's shorter side, in dp

    explicit UiAdPresenter(UiAdPresenterOptions options = {});
    ~UiAdPresenter() override;
    UiAdPresenter(const UiAdPresenter&) = delete;
    UiAdPresenter& operator=(const UiAdPresenter&) = delete;

    void PresentFullScreen(const SimulatedAdView& ad, std::function<void()> close) override;
    void DismissFullScreen() override;
    void SetBannerVisible(const std::string& key, const SimulatedBannerView& banner, bool visible) override;

    // ---- what is on screen (tests, diagnostics); null when not built ----
    bool IsFullScreenShowing() const;
    Canvas* GetFullScreenCanvas() const;
    RectTransform* GetCard() const;
    Button* GetCloseButton() const;
    Text* GetTitleText() const;   // "AppLovin · INTER"
    Text* GetPriceText() const;   // "Simulated ad — $0.012"
    Text* GetRewardText() const;  // rewarded ads only
    bool IsBannerShowing(const std::string& key) const;
    RectTransform* GetBanner(const std::string& key) const; // the full-width strip
    Text* GetBannerText(const std::string& key) const;      // "AppLovin banner"

    // "$0.012": dollars with at least two and at most four decimals.
    static std::string FormatRevenue(double dollars);

private:
    struct FullScreen;
    struct Banners;
    struct CloseSlot {
        std::function<void()> close;
    };

    bool FullScreenBuilt() const;
    void BuildFullScreen();
    bool BannersBuilt() const;
    void BuildBanners();
    void SyncBanners();

    UiAdPresenterOptions _options;
    std::unique_ptr<FullScreen> _full;
    std::unique_ptr<Banners> _banners;
    // Shared with the close button's listener, which may outlive the presenter.
    std::shared_ptr<CloseSlot> _close = std::make_shared<CloseSlot>();
    bool _fullScreenWanted = false;
    SimulatedAdView _ad;
};

} // namespace wf
