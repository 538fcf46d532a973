// The overlays' layout numbers on screens of every usual shape: each card on
// screen whole, every label with room for its lines, no two controls on top
// of each other.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/overlay/UiAdPresenter.h"
#include "services/overlay/UiConsentPresenter.h"
#include "tests/services/overlay/OverlayTestScene.h"

namespace wf::test {
namespace {

struct ScreenCase {
    const char* what;
    int width, height;
};
const ScreenCase Screens[] = {
    {"phone-shaped portrait window", 540, 960},
    {"portrait phone", 1080, 1920},
    {"tall phone", 1080, 2340},
    {"landscape desktop", 1920, 1080},
    {"small landscape window", 1280, 720},
    {"4:3 window", 800, 600},
    {"ultrawide", 2560, 1080},
};

// Both checks below lean towards passing by this much, so that rounding to pixels does not fail a
// sound layout.
constexpr float Slack = 0.5f; // pixels

// On a 540 pixel wide screen a left edge at -0.4 still counts as inside, one at -0.6 does not.
bool Inside(const UiRect& inner, const UiRect& outer) {
    return inner.x >= outer.x - Slack && inner.y >= outer.y - Slack &&
           inner.x + inner.width <= outer.x + outer.width + Slack &&
           inner.y + inner.height <= outer.y + outer.height + Slack;
}
// Rectangles must share more than the slack on both axes. With a spanning 0 to 100, a neighbour
// starting at 100 is apart (100.5 < 100 is false), while one starting at 99 overlaps if they also
// meet vertically.
bool Overlap(const UiRect& a, const UiRect& b) {
    return a.x + Slack < b.x + b.width && b.x + Slack < a.x + a.width && a.y + Slack < b.y + b.height &&
           b.y + Slack < a.y + a.height;
}
// The component's object must have a RectTransform; the result is used without a null check.
UiRect ScreenRectOf(const Component& c) { return c.GetGameObject().GetComponent<RectTransform>()->GetScreenRect(); }

// Every label under `root` that is drawn: its lines (as the last draw list
// broke them) fit its rectangle's height, and a label that does not wrap
// fits its width.
void ExpectLabelsFit(const GameObject& root) {
    const std::shared_ptr<Font> font = Font::Default();
    ASSERT_TRUE(font) << "the default font is installed";
    for (Text* text : root.GetComponentsInChildren<Text>()) {
        SCOPED_TRACE(text->GetText());
        const RectTransform& rect = text->GetRectTransform();
        // The size in whole pixels at which the glyphs are measured, since fontSize is in layout
        // units. For example, font size 28 at a pixel scale of 0.5 gives 14 pixels, and toUnits is
        // then 2 units per pixel.
        const int pixelSize = std::clamp(int(std::lround(text->fontSize * rect.GetPixelScale())), 1, Font::MaxPixelSize);
        const float toUnits = text->fontSize / float(pixelSize);
        const Font::Metrics m = font->GetMetrics(pixelSize);
        // Valid only after BuildDrawList, so callers build the list first. A label that was never
        // drawn would have no lines and would pass the height check for nothing.
        const int lines = text->GetLineCount();
        ASSERT_GE(lines, 1) << "drawn";
        // The first line takes its full glyph height (descent is negative, so subtracting it
        // adds), and each further line takes one spaced line height. With ascent 12, descent -3,
        // line height 18, spacing 1 and three lines, that is 15 + 36 = 51 pixels, or 102 units at
        // 2 units per pixel.
        const float needed = (m.ascent - m.descent + float(lines - 1) * m.LineHeight() * text->lineSpacing) * toUnits;
        EXPECT_LE(needed, rect.GetLayoutRect().height + 0.01f) << lines << " lines";
        // A wrapping label breaks its lines to the width it has, so only one that overflows can
        // stick out sideways.
        if (text->horizontalOverflow == HorizontalWrapMode::Overflow) {
            EXPECT_EQ(lines, 1);
            EXPECT_LE(text->GetPreferredWidth(), rect.GetLayoutRect().width + 0.01f);
        }
    }
}

// Compares each pair once by starting j after i. An empty list or a single control passes.
template <class T> void ExpectApart(const std::vector<T*>& controls) {
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(Overlap(ScreenRectOf(*controls[i]), ScreenRectOf(*controls[j])))
                << controls[i]->GetGameObject().GetName() << " and " << controls[j]->GetGameObject().GetName();
}

using OverlayLayoutTest = OverlayTestScene;

TEST_F(OverlayLayoutTest, TheConsentDialogFitsEveryScreen) {
    for (const ScreenCase& s : Screens) {
        SCOPED_TRACE(s.what);
        // Presenter and form live for one round of the loop, so each screen gets a dialog built
        // from scratch and the old one is gone before the next engine starts.
        StartEngine(s.width, s.height);
        const UiRect screen{0, 0, float(s.width), float(s.height)};
        UiConsentPresenter presenter;
        DesktopConsentForm form([](const std::string&) {});
        presenter.Present(form);
        Frame();
        // The frame settles the layout and this call breaks the texts into lines; ExpectLabelsFit
        // reads the result, so it has to come after both.
        UiSystem::Get().BuildDrawList();

        const UiRect main = ScreenRectOf(*presenter.GetMainCard());
        EXPECT_TRUE(Inside(main, screen));
        // As large as the screen allows, up to the design size: on a portrait
        // phone the card spans most of the width.
        if (s.width < s.height) {
            EXPECT_GT(main.width, 0.8f * float(s.width));
        }
        ExpectLabelsFit(presenter.GetMainCard()->GetGameObject());
        const std::vector<Button*> answers{presenter.GetAcceptAllButton(), presenter.GetRejectAllButton(),
                                           presenter.GetChooseButton()};
        for (Button* b : answers) EXPECT_TRUE(Inside(ScreenRectOf(*b), main)) << b->GetGameObject().GetName();
        ExpectApart(answers);
        // Only the first answer is checked against the paragraph; ExpectApart above compares the
        // answers with one another.
        EXPECT_FALSE(Overlap(ScreenRectOf(*presenter.GetParagraphText()), ScreenRectOf(*answers[0])));
        EXPECT_FALSE(Overlap(ScreenRectOf(*presenter.GetTitleText()), ScreenRectOf(*presenter.GetParagraphText())));

        Tap(*presenter.GetChooseButton());
        ASSERT_TRUE(presenter.IsChoosing());
        // The labels of the choices card were hidden when the first list was built, so their line
        // counts need a new one.
        UiSystem::Get().BuildDrawList();
        const UiRect choices = ScreenRectOf(*presenter.GetChoicesCard());
        EXPECT_TRUE(Inside(choices, screen));
        ExpectLabelsFit(presenter.GetChoicesCard()->GetGameObject());
        // Held as Component pointers so that buttons and toggles can be compared in one list.
        std::vector<Component*> controls{presenter.GetBackButton(), presenter.GetConfirmButton()};
        for (size_t i = 0; i < DesktopConsentForm::PurposeCount; ++i) {
            Toggle* row = presenter.GetPurposeToggle(i);
            controls.push_back(row);
            // A purpose's label belongs inside its own row, so it is left out of the list of
            // controls that must stay apart.
            EXPECT_TRUE(Inside(ScreenRectOf(*presenter.GetPurposeText(i)), ScreenRectOf(*row))) << i;
        }
        for (Component* c : controls) EXPECT_TRUE(Inside(ScreenRectOf(*c), choices)) << c->GetGameObject().GetName();
        ExpectApart(controls);
        // The smallest text (the purposes) no smaller than 13 pixels, even in an 800 x 600 window.
        EXPECT_GE(presenter.GetPurposeText(0)->fontSize * presenter.GetPurposeText(0)->GetRectTransform().GetPixelScale(),
                  13.0f);
    }
}

TEST_F(OverlayLayoutTest, TheAdCardAndBannersFitEveryScreen) {
    for (const ScreenCase& s : Screens) {
        SCOPED_TRACE(s.what);
        StartEngine(s.width, s.height);
        const UiRect screen{0, 0, float(s.width), float(s.height)};
        UiAdPresenter presenter;
        presenter.PresentFullScreen({"AppLovin", "REWARDED", 0.0125}, [] {});
        // Both banners stay visible under the full-screen ad, so one round measures all three
        // surfaces, and the banners can be compared with each other.
        presenter.SetBannerVisible("AppLovin banner", {"AppLovin", 7, 320, 50}, true);
        presenter.SetBannerVisible("Admob rect", {"Admob", 1, 300, 250}, true);
        Frame();
        UiSystem::Get().BuildDrawList();

        const UiRect card = ScreenRectOf(*presenter.GetCard());
        EXPECT_TRUE(Inside(card, screen));
        ExpectLabelsFit(presenter.GetCard()->GetGameObject());
        const UiRect close = ScreenRectOf(*presenter.GetCloseButton());
        EXPECT_TRUE(Inside(close, card));
        // The shorter side counts, in real pixels, so the limit is hardest to meet on the smallest
        // windows.
        EXPECT_GE(std::min(close.width, close.height), 40.0f) << "a close button a finger can hit";
        for (Text* line : {presenter.GetTitleText(), presenter.GetPriceText(), presenter.GetRewardText()}) {
            EXPECT_TRUE(Inside(ScreenRectOf(*line), card));
            EXPECT_FALSE(Overlap(ScreenRectOf(*line), close));
        }
        // The overlay's backdrop covers the whole screen.
        EXPECT_EQ(UiSystem::Get().Raycast({1, 1}), &presenter.GetFullScreenCanvas()->GetGameObject());
        // One pixel in from the far corner, as the width and height themselves lie just past the
        // screen. The hit must be the canvas object itself, so neither a banner nor anything of
        // the game lies on top there.
        EXPECT_EQ(UiSystem::Get().Raycast({float(s.width) - 1, float(s.height) - 1}),
                  &presenter.GetFullScreenCanvas()->GetGameObject());

        for (const char* key : {"AppLovin banner", "Admob rect"}) {
            SCOPED_TRACE(key);
            const UiRect strip = presenter.GetBanner(key)->GetScreenRect();
            EXPECT_TRUE(Inside(strip, screen));
            ExpectLabelsFit(presenter.GetBanner(key)->GetGameObject());
        }
        EXPECT_FALSE(Overlap(presenter.GetBanner("AppLovin banner")->GetScreenRect(),
                             presenter.GetBanner("Admob rect")->GetScreenRect()));
    }
}

TEST_F(OverlayLayoutTest, AResizedWindowRefitsByTheNextFrame) {
    UiConsentPresenter presenter;
    DesktopConsentForm form([](const std::string&) {});
    presenter.Present(form);
    Frame();
    SetScreen(1920, 1080);
    Frame();
    EXPECT_TRUE(Inside(ScreenRectOf(*presenter.GetMainCard()), {0, 0, 1920, 1080}));
    // Smaller than the last screen in both directions, so a card that kept its old size or place
    // would stick out. A single frame has to be enough, and no draw list is needed because only
    // rectangles are read.
    SetScreen(600, 500);
    Frame();
    EXPECT_TRUE(Inside(ScreenRectOf(*presenter.GetMainCard()), {0, 0, 600, 500}));
}

} // namespace
} // namespace wf::test
