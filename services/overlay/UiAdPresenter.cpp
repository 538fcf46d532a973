/*
 * Draws simulated ads as engine objects: one full-screen card that is reused from ad to ad, and a
 * strip for each banner key. Presenting a full-screen ad stores its close callable in a shared
 * slot, builds the overlay if a part of it is gone, fills in the texts and activates the root;
 * dismissing empties the slot and only hides the root. Banner calls change a record first, and one
 * synchronising pass then brings the strips into line with the records. Records outlive the
 * objects drawn from them, which is what lets the strips be rebuilt after their root is lost.
 */
#include "services/overlay/UiAdPresenter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace wf {
namespace {

using namespace overlay;

constexpr Color Backdrop{0.02f, 0.02f, 0.05f, 0.92f};
constexpr Color StripColor{0.08f, 0.08f, 0.11f, 1};
constexpr Color CreativeColor{0.92f, 0.93f, 0.96f, 1};
constexpr Vec2 CardSize{900, 500};
constexpr Vec2 Top{0.5f, 1};
constexpr Vec2 Centre{0.5f, 0.5f};

// "Reward in N s" on a rewarded ad, counted in real time.
class RewardCountdown final : public Component {
public:
    Ref<Text> text;

    void Begin(float seconds) {
        // Starting again simply overwrites the time left, so the reused overlay counts afresh for
        // each rewarded ad.
        _remaining = seconds;
        _running = true;
        Show();
    }
    void Update() override {
        if (!_running) return;
        _remaining -= Time::UnscaledDeltaTime();
        Show();
    }

private:
    void Show() {
        Text* t = text.Get();
        if (!t) return;
        if (_remaining > 0) {
            // Rounded up, so 4.2 seconds left reads "5 s" and the line never shows "0 s" while
            // time remains.
            t->SetText("Reward in " + std::to_string(int(std::ceil(_remaining))) + " s");
        } else {
            t->SetText("Reward earned \xE2\x80\x94 close the ad");
            // The final text is written once; after this Update returns early until the next
            // Begin.
            _running = false;
        }
    }
    float _remaining = 0;
    bool _running = false;
};

// Lays the visible banner strips out along the bottom of its canvas, the
// first shown lowest; again before each frame is drawn (the screen may have
// changed).
class BannerStack final : public Component {
public:
    struct Entry {
        Ref<RectTransform> strip;
        Ref<RectTransform> creative;
        Ref<Text> label;
        // The banner's size in dp, not in canvas units; Arrange converts it.
        Vec2 sizeDp;
    };
    std::vector<Entry> entries;

    void Arrange() {
        const Canvas* canvas = GetGameObject().GetComponent<Canvas>();
        if (!canvas) return;
        const UiRect room = canvas->GetRect();
        // On a 1080 x 1920 canvas this is 1080 / 360 = 3 units per dp, so a 320 x 50 banner
        // becomes 960 x 150.
        const float unitsPerDp = std::min(room.width, room.height) / UiAdPresenter::DpOnShorterSide;
        float y = 0;
        for (const Entry& e : entries) {
            RectTransform* strip = e.strip.Get();
            if (!strip) continue;
            // At least 1 dp each way, so a zero size cannot cause a division by zero below.
            const Vec2 dp = glm::max(e.sizeDp, Vec2(1, 1));
            // One scale serves both axes, which keeps the banner's shape: at 1080 units across, a
            // 728 x 90 banner gets 1080 / 728 = 1.48 instead of 3 and is about 134 units high.
            const float scale = std::min(unitsPerDp, room.width / dp.x); // never wider than the screen
            const Vec2 size = dp * scale;
            // Anchored to both bottom corners, so with a width delta of 0 the strip spans the
            // canvas while the creative inside keeps the banner's own width.
            strip->SetAnchors({0, 0}, {1, 0});
            strip->pivot = {0.5f, 0};
            strip->anchoredPosition = {0, y};
            strip->sizeDelta = {0, size.y};
            if (RectTransform* creative = e.creative.Get()) creative->sizeDelta = size;
            // A 150-unit strip gets a 48-unit font; the bounds keep very low and very tall banners
            // readable.
            if (Text* label = e.label.Get()) label->fontSize = std::clamp(size.y * 0.32f, 14.0f, 64.0f);
            // The next strip starts where this one ends. A strip that no longer exists was skipped
            // above and leaves no gap.
            y += size.y;
        }
    }
    void LateUpdate() override { Arrange(); }
};

} // namespace

// Everything the overlay needs to refill itself for the next ad. The references are checked
// together, so they must all be set by the same build.
struct UiAdPresenter::FullScreen {
    OwnedRoot root;
    Ref<Canvas> canvas;
    Ref<RectTransform> card;
    Ref<FitInCanvas> fit;
    Ref<Button> close;
    Ref<Text> title, price, reward;
    Ref<RewardCountdown> countdown;
};

struct UiAdPresenter::Banners {
    // The wanted state of one banner together with the objects drawn for it. The references may be
    // empty or stale while the record says visible; SyncBanners repairs that.
    struct Record {
        SimulatedBannerView view;
        bool visible = false;
        uint64_t shownAt = 0; // orders the stack
        Ref<RectTransform> strip;
        Ref<RectTransform> creative;
        Ref<Text> label;
    };
    OwnedRoot root;
    Ref<BannerStack> stack;
    std::map<std::string, Record> records;
    // Counts changes from hidden to visible and is the source of shownAt; it only grows, so no two
    // shows share a number.
    uint64_t shows = 0;
};

UiAdPresenter::UiAdPresenter(UiAdPresenterOptions options)
    : _options(options), _full(std::make_unique<FullScreen>()), _banners(std::make_unique<Banners>()) {}

// Destroyed objects last until the end of the frame, so the close button can outlive the presenter
// for a while; with the slot emptied, a press then has nothing to run.
UiAdPresenter::~UiAdPresenter() { _close->close = nullptr; }

std::string UiAdPresenter::FormatRevenue(double dollars) {
    char buffer[64];
    // Negative amounts are shown as zero.
    std::snprintf(buffer, sizeof buffer, "%.4f", std::max(0.0, dollars));
    std::string text = buffer;
    // Trailing zeros go until two decimals are left: 0.012 prints as "0.0120" and ends as
    // "$0.012", while 1.5 prints as "1.5000" and ends as "$1.50".
    const size_t point = text.find('.');
    while (text.size() > point + 3 && text.back() == '0') text.pop_back();
    return "$" + text;
}

// ---- full screen ---------------------------------------------------------------

bool UiAdPresenter::FullScreenBuilt() const {
    // One dead part makes the whole overlay count as not built, so the next presentation replaces
    // it all rather than patching it.
    const FullScreen& f = *_full;
    return f.root.Get() && Alive(f.canvas) && Alive(f.card) && Alive(f.fit) && Alive(f.close) && Alive(f.title) &&
           Alive(f.price) && Alive(f.reward) && Alive(f.countdown);
}

void UiAdPresenter::BuildFullScreen() {
    FullScreen& f = *_full;
    // Create destroys a root that is still there, so a half-dead overlay is not left on screen
    // under the new one.
    GameObject& root = f.root.Create("WebflingAdOverlay", _options.fullScreenSortingOrder);
    f.canvas = root.GetComponent<Canvas>();
    // Over the whole screen, catching every touch: nothing reaches the game.
    UiImage& backdrop = root.AddComponent<UiImage>();
    backdrop.color = Backdrop;
    backdrop.raycastTarget = true;

    UiImage& card = Box("Card", root.GetTransform(), Centre, Centre, {0, 0}, CardSize, CardColor);
    Transform& c = card.GetTransform();
    f.card = &card.GetRectTransform();
    FitInCanvas& fit = card.GetGameObject().AddComponent<FitInCanvas>();
    fit.designSize = CardSize;
    fit.margin = 40;
    f.fit = &fit;

    UiImage& badge = Box("AdBadge", c, {0, 1}, {0, 1}, {24, -24}, {96, 56}, Accent);
    badge.raycastTarget = false;
    Label("Label", badge.GetTransform(), Centre, Centre, {0, 0}, {96, 56}, "Ad", 36, TextAnchor::MiddleCenter, DarkInk);

    // Without a glyph for the cross the button says "Close" in words, and is made wider to hold
    // them.
    const bool cross = DefaultFontHas(0x2715); // ✕
    f.close = &MakeButton("Close", c, {1, 1}, {1, 1}, {-16, -16}, cross ? Vec2(110, 110) : Vec2(200, 96),
                          cross ? "\xE2\x9C\x95" : "Close", cross ? 60.0f : 40.0f, RaisedColor);
    // The listener holds the slot weakly and does not capture the presenter, so it can find out
    // that the presenter has gone.
    std::weak_ptr<CloseSlot> slot = _close;
    f.close->onClick.AddListener([slot] {
        const std::shared_ptr<CloseSlot> s = slot.lock();
        if (!s) return;
        // Once: the callable goes before it runs (it may dismiss, or show the next ad).
        std::function<void()> close = std::move(s->close);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
        // This comes before the call, because the callable may store a new one here by presenting
        // the next ad.
        s->close = nullptr;
        if (close) close();
    });

    f.title = &Label("Title", c, Top, Top, {0, -140}, {820, 100}, "", 64, TextAnchor::MiddleCenter);
    f.price = &Label("Price", c, Top, Top, {0, -260}, {820, 80}, "", 44, TextAnchor::MiddleCenter, DimInk);
    Text& reward = Label("Reward", c, Top, Top, {0, -370}, {820, 70}, "", 38, TextAnchor::MiddleCenter, Accent);
    f.reward = &reward;
    RewardCountdown& countdown = reward.GetGameObject().AddComponent<RewardCountdown>();
    countdown.text = &reward;
    f.countdown = &countdown;
}

void UiAdPresenter::PresentFullScreen(const SimulatedAdView& ad, std::function<void()> close) {
    // A callable left from an earlier ad is replaced without being called.
    _close->close = std::move(close);
    _ad = ad;
    _fullScreenWanted = true;
    if (!Engine::TryCurrent()) return;
    if (!FullScreenBuilt()) BuildFullScreen();
    FullScreen& f = *_full;
    f.title->SetText(ad.network + " \xC2\xB7 " + ad.format);
    f.price->SetText("Simulated ad \xE2\x80\x94 " + FormatRevenue(ad.revenue));
    // The format must match exactly; for other formats, or a countdown of 0, the line left from an
    // earlier ad is hidden.
    const bool countdown = ad.format == "REWARDED" && _options.rewardCountdownSeconds > 0;
    f.reward->GetGameObject().SetActive(countdown);
    if (countdown) f.countdown->Begin(_options.rewardCountdownSeconds);
    f.root.Get()->SetActive(true);
    // Fits the card at once, as the canvas may have changed size while the overlay was hidden.
    f.fit->Apply();
}

void UiAdPresenter::DismissFullScreen() {
    _fullScreenWanted = false;
    // Dropped, not called. Dismissing from inside the close callable works because the listener
    // runs it from a local variable.
    _close->close = nullptr;
    if (GameObject* root = _full->root.Get()) root->SetActive(false);
}

bool UiAdPresenter::IsFullScreenShowing() const {
    const GameObject* root = _full->root.Get();
    // The request alone is not enough: without an engine it is set although nothing is drawn.
    return _fullScreenWanted && root && root->IsActiveInHierarchy() && FullScreenBuilt();
}

// This getter and those below return null as soon as one part of the overlay is gone, not just the
// part asked for. After a dismissal they still return the hidden objects.
Canvas* UiAdPresenter::GetFullScreenCanvas() const { return FullScreenBuilt() ? _full->canvas.Get() : nullptr; }
RectTransform* UiAdPresenter::GetCard() const { return FullScreenBuilt() ? _full->card.Get() : nullptr; }
Button* UiAdPresenter::GetCloseButton() const { return FullScreenBuilt() ? _full->close.Get() : nullptr; }
Text* UiAdPresenter::GetTitleText() const { return FullScreenBuilt() ? _full->title.Get() : nullptr; }
Text* UiAdPresenter::GetPriceText() const { return FullScreenBuilt() ? _full->price.Get() : nullptr; }
Text* UiAdPresenter::GetRewardText() const { return FullScreenBuilt() ? _full->reward.Get() : nullptr; }

// ---- banners -------------------------------------------------------------------

bool UiAdPresenter::BannersBuilt() const { return _banners->root.Get() && Alive(_banners->stack); }

void UiAdPresenter::BuildBanners() {
    Banners& b = *_banners;
    // A plain canvas: only the strips themselves catch the pointer.
    GameObject& root = b.root.Create("WebflingBanners", _options.bannerSortingOrder);
    b.stack = &root.AddComponent<BannerStack>();
    // These references point into the lost root. Clearing them makes SyncBanners draw each visible
    // banner again, while visibility and order are kept.
    for (auto& [key, record] : b.records) {
        record.strip.Reset();
        record.creative.Reset();
        record.label.Reset();
    }
}

void UiAdPresenter::SetBannerVisible(const std::string& key, const SimulatedBannerView& banner, bool visible) {
    Banners::Record& record = _banners->records[key];
    // Only a change from hidden to visible takes a new number, so updating a shown banner keeps
    // its place. If A is shown as 1 and B as 2, hiding A and showing it again gives it 3 and puts
    // it above B.
    if (visible && !record.visible) record.shownAt = ++_banners->shows;
    record.view = banner;
    record.visible = visible;
    SyncBanners();
}

void UiAdPresenter::SyncBanners() {
    Banners& b = *_banners;
    if (!Engine::TryCurrent()) return;
    const bool anyVisible = std::any_of(b.records.begin(), b.records.end(), [](const auto& r) { return r.second.visible; });
    if (!BannersBuilt()) {
        if (!anyVisible) return; // nothing to draw: build when there is
        BuildBanners();
    }
    Transform& parent = b.root.Get()->GetTransform();
    std::vector<const Banners::Record*> shown;
    for (auto& [key, record] : b.records) {
        // Strips are made only once their banner is visible, and made anew as a whole if one of
        // the three parts is dead.
        if (record.visible && !(Alive(record.strip) && Alive(record.creative) && Alive(record.label))) {
            // The rest of a damaged strip is removed so that it does not stay beside its
            // replacement; one already being destroyed is left alone.
            if (RectTransform* stale = record.strip.Get(); stale && NotDestroying(stale->GetGameObject()))
                Engine::Current().Destroy(stale->GetGameObject());
            // The sizes and the font size given here are placeholders; Arrange sets the real ones
            // at the end of this pass.
            UiImage& strip = Box("Banner " + key, parent, {0.5f, 0}, {0.5f, 0}, {0, 0}, {0, 150}, StripColor);
            UiImage& creative = Box("Creative", strip.GetTransform(), Centre, Centre, {0, 0}, {960, 150}, CreativeColor);
            creative.raycastTarget = false; // the strip takes the touch
            Text& label = Label("Label", creative.GetTransform(), Centre, Centre, {0, 0}, {0, 0}, "", 48,
                                TextAnchor::MiddleCenter, DarkInk);
            label.GetRectTransform().Stretch({12, 4}, {-12, -4});
            record.strip = &strip.GetRectTransform();
            record.creative = &creative.GetRectTransform();
            record.label = &label;
        }
        if (Text* label = record.label.Get()) label->SetText(record.view.network + " banner");
        if (RectTransform* strip = record.strip.Get()) strip->GetGameObject().SetActive(record.visible);
        if (record.visible) shown.push_back(&record);
    }
    // The map iterates by key, so the order of showing has to be restored here.
    std::sort(shown.begin(), shown.end(), [](const auto* a, const auto* l) { return a->shownAt < l->shownAt; });
    BannerStack& stack = *b.stack;
    stack.entries.clear();
    for (const Banners::Record* r : shown)
        stack.entries.push_back({r->strip, r->creative, r->label, Vec2(float(r->view.width), float(r->view.height))});
    // Positions the strips now, so that new ones are not left at their placeholder size until
    // LateUpdate.
    stack.Arrange();
}

bool UiAdPresenter::IsBannerShowing(const std::string& key) const {
    // Looks the key up with find, since the index operator would add a record for an unknown key.
    const auto it = _banners->records.find(key);
    if (it == _banners->records.end() || !it->second.visible || !BannersBuilt()) return false;
    const RectTransform* strip = it->second.strip.Get();
    return strip && Alive(it->second.strip) && strip->GetGameObject().IsActiveInHierarchy();
}

RectTransform* UiAdPresenter::GetBanner(const std::string& key) const {
    const auto it = _banners->records.find(key);
    return it != _banners->records.end() && BannersBuilt() && Alive(it->second.strip) ? it->second.strip.Get() : nullptr;
}

Text* UiAdPresenter::GetBannerText(const std::string& key) const {
    const auto it = _banners->records.find(key);
    return it != _banners->records.end() && BannersBuilt() && Alive(it->second.label) ? it->second.label.Get() : nullptr;
}

} // namespace wf
