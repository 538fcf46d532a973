// The win as a player sees it, headless from the loading scene, the level
// won through touches: the puppets-left counter going down, then the win
// moment — banner, sound and confetti at the last death, the ad announcement
// a second later, the next level two seconds (120 frames at 60 a second)
// after the death.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelComponent.h"
#include "game/levels/LevelsManager.h"
#include "game/levels/PuppetCounter.h"
#include "game/levels/PuppetsLeftLabel.h"
#include "game/presentation/ConfettiBurst.h"
#include "game/presentation/WinCelebration.h"
#include "services/monetisation/AdsCaller.h"
#include "tests/e2e/PlaySession.h"
#include "tools/autoplay/Autoplay.h"

namespace wf::test {
namespace {

template <class T> T* Find(const PlaySession& s) {
    for (const auto& o : s.engine.GetObjects())
        if (T* c = o->GetComponent<T>(); c && !o->IsDestroyPending()) return c;
    return nullptr;
}

std::string LevelName(const PlaySession& s) { return s.Level() ? s.Level()->GetGameObject().GetName() : ""; }

int Sounds(const PlaySession& s, const std::string& name) {
    const auto sounds = s.Trace("sound");
    return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&](const auto& j) { return j["name"] == name; }));
}

TEST(WinMoment, TheCounterGoesDownWithEachDeathAndStartsAfreshWithTheNextLevel) {
    TempDir prefs("counter");
    PlaySession s(prefs.path);
    ASSERT_TRUE(s.RunUntil([&] { return s.Level() != nullptr; }, 10));
    s.Frame();
    auto* counterLabel = Find<PuppetsLeftLabel>(s);
    ASSERT_TRUE(counterLabel && counterLabel->label);
    const Text& text = *counterLabel->label;
    EXPECT_EQ(text.text, "Puppets left: 2 / 2") << "Level1 asks for two";

    Autoplay& player = Autoplay::Create(1);
    std::vector<std::string> shown{text.text};
    ASSERT_TRUE(s.RunUntil([&] {
        if (shown.back() != text.text) shown.push_back(text.text);
        return LevelName(s) == "Level2";
    }, 60)) << "the autoplay never won level 1";
    s.Frame();
    if (shown.back() != text.text) shown.push_back(text.text);
    ASSERT_TRUE(player.GetResults().size() == 1 && player.GetResults()[0].won);
    // One throw may take both at once; either way down to none, then the next level's own.
    const int target = s.Level()->GetGameObject().GetComponent<PuppetCounter>()->puppetsInThisLevel;
    const std::string fresh = "Puppets left: " + std::to_string(target) + " / " + std::to_string(target);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[shown.size() - 2], "Puppets left: 0 / 2");
    EXPECT_EQ(shown.back(), fresh);
    for (size_t i = 1; i + 1 < shown.size(); ++i) EXPECT_LT(shown[i], shown[i - 1]) << "it only goes down";
}

TEST(WinMoment, BannerSoundAndConfettiComeFirstThenTheAdThenTheNextLevel) {
    TempDir prefs("win-moment");
    PlaySession s(prefs.path, /*offline=*/false);
    ASSERT_TRUE(s.RunUntil([&] { return s.Level() != nullptr && AdsCaller::Instance; }, 20));
    AdsCaller& ads = *AdsCaller::Instance;
    // An interstitial due at this level's end, and one loaded to show.
    ASSERT_TRUE(s.RunUntil([&] { return ads.IsInterstitialAvailable(); }, 20)) << "no simulated interstitial loaded";
    ads.StartAdTimer(0.1f);
    ASSERT_TRUE(ads.adsUI);

    auto* win = Find<WinCelebration>(s);
    ASSERT_TRUE(win && win->banner && win->confetti);
    const CanvasGroup& banner = *win->banner;
    const ConfettiBurst& confetti = *win->confetti;
    EXPECT_EQ(banner.alpha, 0.0f) << "no banner before the win";

    // Frame by frame from the autoplay's first touch: the first frame of each step.
    Autoplay::Create(1);
    int frame = 0, killed = -1, bannerUp = -1, sound = -1, announced = -1, next = -1;
    int bannerFrames = 0, confettiFrames = 0;
    const PuppetCounter* counter = s.Level()->GetGameObject().GetComponent<PuppetCounter>();
    ASSERT_TRUE(counter);
    while (frame < 60 * 60 && (next < 0 || frame < next + 5)) {
        s.Frame();
        ++frame;
        if (killed < 0 && counter->IsCompleted()) killed = frame;
        if (bannerUp < 0 && banner.alpha == 1.0f) bannerUp = frame;
        if (killed >= 0 && sound < 0 && Sounds(s, "LevelComplete") == 1) sound = frame;
        if (announced < 0 && ads.adsUI->IsActiveSelf()) announced = frame;
        if (next < 0 && LevelName(s) == "Level2") {
            next = frame;
            counter = nullptr; // the won level goes at the end of this frame
        }
        if (killed >= 0 && next < 0) {
            bannerFrames += banner.alpha == 1.0f;
            confettiFrames += confetti.LivePieces() > 0;
        }
        if (next >= 0) {
            EXPECT_EQ(banner.alpha, 0.0f) << "the banner stays over the next level, frame " << frame;
        }
    }
    ASSERT_GE(killed, 0) << "the level was not won";
    ASSERT_GE(next, 0) << "no next level";
    EXPECT_EQ(bannerUp, killed) << "the banner comes with the last death";
    EXPECT_EQ(sound, killed) << "so does the win sound";
    EXPECT_EQ(Sounds(s, "LevelComplete"), 1) << "once";
    // The win's timers count the death's own frame: one second is that frame
    // and the 59 after it, two seconds that frame and the 119 after it.
    constexpr int FramesPerSecond = 60;
    EXPECT_EQ(announced - killed + 1, FramesPerSecond) << "the ad is announced a second into the win, not at once";
    EXPECT_EQ(next - killed + 1, 2 * FramesPerSecond) << "two seconds of win before the next level";
    EXPECT_EQ(bannerFrames, next - killed) << "the banner is up for the whole two seconds";
    // The pieces fly for most of it and are gone before the next level.
    EXPECT_GE(confettiFrames, 100);
    EXPECT_LT(confettiFrames, next - killed);
    EXPECT_EQ(confetti.LivePieces(), 0);
}

} // namespace
} // namespace wf::test
