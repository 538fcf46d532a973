// The app sent to the background and brought back, and asked to free
// memory, as a phone does it: SDL's application events pushed onto SDL's own
// queue and polled as the window loop polls them (the input's translator and
// the app's life cycle hear each one, and no frame runs while paused), with
// the game headless around them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppLifecycle.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputTranslator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Texture.h"
#include "game/input/InputManager.h"
#include "game/input/WebThrowController.h"
#include "game/levels/LevelsManager.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/e2e/PlaySession.h"
#include "tools/autoplay/Autoplay.h"

namespace wf::test {
namespace {

class AppLifecycleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    void SetUp() override {
        session = std::make_unique<PlaySession>(prefs.path);
        lifecycle = std::make_unique<app::AppLifecycle>(session->engine);
        translator = std::make_unique<SdlInputTranslator>(session->engine.GetSystem<InputSystem>(), session->engine);
        ASSERT_TRUE(session->RunUntil([&] { return session->Level() != nullptr; }, 10));
        session->Frame(60); // the puppets find their feet
    }
    void TearDown() override {
        translator.reset();
        lifecycle.reset();
        session.reset();
    }

    static void Push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // One pass of the window loop: every waiting event, then a frame of
    // `realSeconds` unless paused (the time away not counted).
    void LoopPass(double realSeconds = PlaySession::Dt) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            translator->HandleEvent(e);
            lifecycle->HandleEvent(e);
        }
        if (lifecycle->TakeReturn()) realSeconds = std::min(realSeconds, 1.0 / 60);
        if (!lifecycle->IsPaused()) session->engine.Tick(static_cast<float>(realSeconds));
    }
    static std::vector<AudioSource*> Playing() {
        std::vector<AudioSource*> playing;
        for (AudioSource* s : AudioSystem::Get().GetSources())
            if (s->IsPlaying()) playing.push_back(s);
        return playing;
    }
    nlohmann::json PrefsOnDisk() const {
        std::ifstream in(PlayerPrefs::FilePath());
        return nlohmann::json::parse(in, nullptr, false);
    }

    TempDir prefs{"lifecycle"};
    std::unique_ptr<PlaySession> session;
    std::unique_ptr<app::AppLifecycle> lifecycle;
    std::unique_ptr<SdlInputTranslator> translator;
};

TEST_F(AppLifecycleTest, TheBackgroundPausesSilencesAndStoresAndTheForegroundResumesWhereItWas) {
    PlaySession& s = *session;
    PuppetHandler* puppet = s.Puppet("Puppet A");
    ASSERT_TRUE(puppet && s.LevelCamera());
    Vec2 grab;
    ASSERT_TRUE(Autoplay::FindGrabPoint(*s.LevelCamera(), *puppet, grab));
    s.Press(grab);
    s.Frame();
    auto* web = s.Web();
    ASSERT_TRUE(web && web->GetHeldRigidbody()) << "the press did not grab";
    Rigidbody* held = web->GetHeldRigidbody();
    const std::vector<AudioSource*> sounding = Playing();
    ASSERT_FALSE(sounding.empty()) << "the web and the music are heard";
    // A setting changed just before the player leaves.
    PlayerPrefs::SetInt("Music", 1);

    Push(SDL_APP_WILLENTERBACKGROUND);
    Push(SDL_APP_DIDENTERBACKGROUND);
    const double time = Time::GetTime(), unscaled = Time::UnscaledTime();
    const uint64_t frames = Time::FrameCount();
    LoopPass();
    EXPECT_TRUE(Application::IsPaused());
    EXPECT_TRUE(lifecycle->IsInBackground());
    const nlohmann::json disk = PrefsOnDisk();
    ASSERT_TRUE(disk.is_object()) << PlayerPrefs::FilePath();
    EXPECT_EQ(disk["ints"]["Music"], 1) << "the preferences are on disk before the app may be killed";
    // The sound device's clock runs on; what the game played stands still
    // (it still counts as playing: it goes on when the app comes back).
    std::vector<float> at;
    for (AudioSource* a : sounding) at.push_back(a->GetTime());
    AudioSystem::Get().GetBackend().Advance(0.25f);
    for (size_t i = 0; i < sounding.size(); ++i) {
        EXPECT_EQ(sounding[i]->GetTime(), at[i]) << "sound " << i << " is heard in the background";
        EXPECT_TRUE(sounding[i]->IsPlaying());
    }

    // Long away: nothing moves, no time passes, not even real time.
    const Vec3 where = held->GetPosition();
    for (int i = 0; i < 120; ++i) LoopPass();
    EXPECT_EQ(Time::FrameCount(), frames);
    EXPECT_EQ(Time::GetTime(), time);
    EXPECT_EQ(Time::UnscaledTime(), unscaled);
    EXPECT_EQ(held->GetPosition(), where);

    Push(SDL_APP_WILLENTERFOREGROUND);
    Push(SDL_APP_DIDENTERFOREGROUND);
    LoopPass();
    EXPECT_FALSE(Application::IsPaused());
    EXPECT_EQ(Time::FrameCount(), frames + 1) << "the frame after coming back runs";
    EXPECT_NEAR(Time::GetTime(), time + PlaySession::Dt, 1e-6);
    AudioSystem::Get().GetBackend().Advance(0.25f);
    for (size_t i = 0; i < sounding.size(); ++i) {
        if (!sounding[i]->IsPlaying()) continue; // a short one may have ended in the meantime
        EXPECT_GT(sounding[i]->GetTime(), at[i]) << "sound " << i << " goes on from where it was";
    }
    EXPECT_TRUE(sounding.front()->IsPlaying());
    // The finger that held the web is not on the screen any more.
    EXPECT_EQ(web->GetHeldRigidbody(), nullptr);
    EXPECT_FALSE(web->IsMouseDown);
}

TEST_F(AppLifecycleTest, AwayAndBackBetweenTwoFramesCostsOneFrameOfTime) {
    // A phone holds the game's thread inside SDL while the app is away; the
    // loop then finds the way out and the way back in one batch, and five
    // minutes have passed on the clock.
    const double unscaled = Time::UnscaledTime(), time = Time::GetTime();
    const std::vector<AudioSource*> sounding = Playing();
    ASSERT_FALSE(sounding.empty());
    std::vector<float> at;
    for (AudioSource* a : sounding) at.push_back(a->GetTime());
    for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND, SDL_APP_WILLENTERFOREGROUND,
                        SDL_APP_DIDENTERFOREGROUND})
        Push(type);
    LoopPass(300);
    EXPECT_FALSE(Application::IsPaused());
    EXPECT_NEAR(Time::UnscaledTime(), unscaled + 1.0 / 60, 1e-6) << "the time away is not played";
    EXPECT_NEAR(Time::GetTime(), time + 1.0 / 60, 1e-6);
    for (size_t i = 0; i < sounding.size(); ++i) EXPECT_LT(sounding[i]->GetTime(), at[i] + 0.1f) << "sound " << i;
    LoopPass(1.0 / 30);
    EXPECT_NEAR(Time::UnscaledTime(), unscaled + 1.0 / 60 + 1.0 / 30, 1e-6) << "only the first frame back";
}

TEST_F(AppLifecycleTest, LowMemoryDropsWhatNobodyHoldsAndItLoadsAgainWhenAskedFor) {
    std::shared_ptr<AudioClip> clip = Resources::Load<AudioClip>("Sounds/Knock").Value();
    // A picture the interface shows, loaded as a scene's texture: nothing holds that one.
    std::shared_ptr<Texture> texture = Resources::Load<Texture>("Panels/Sprites/Close").Value();
    ASSERT_TRUE(clip && texture);
    const uint64_t clipId = clip->GetId(), textureId = texture->GetId();
    const std::weak_ptr<AudioClip> clipCached = clip;
    const std::weak_ptr<Texture> textureCached = texture;
    clip.reset();
    texture.reset();
    ASSERT_FALSE(clipCached.expired() || textureCached.expired()) << "the cache keeps them";
    const std::vector<AudioSource*> playing = Playing();
    ASSERT_FALSE(playing.empty()) << "the music plays";
    const std::shared_ptr<AudioClip> inUse = playing.front()->GetClip();
    const size_t cached = Resources::CachedCount();

    Push(SDL_APP_LOWMEMORY);
    LoopPass();
    EXPECT_TRUE(clipCached.expired());
    EXPECT_TRUE(textureCached.expired());
    EXPECT_LT(Resources::CachedCount(), cached);
    EXPECT_FALSE(Application::IsPaused()) << "low memory is no reason to stop";
    EXPECT_TRUE(playing.front()->IsPlaying()) << "what plays keeps its clip";
    EXPECT_EQ(playing.front()->GetClip(), inUse);

    // Asked for again, each is read afresh from its file.
    const auto clipAgain = Resources::Load<AudioClip>("Sounds/Knock");
    const auto textureAgain = Resources::Load<Texture>("Panels/Sprites/Close");
    ASSERT_TRUE(clipAgain && textureAgain);
    EXPECT_NE(clipAgain.Value()->GetId(), clipId);
    EXPECT_NE(textureAgain.Value()->GetId(), textureId);
    EXPECT_GT(clipAgain.Value()->GetSampleFrames(), 0u);
    EXPECT_FALSE(textureAgain.Value()->GetImage().IsEmpty());
}

} // namespace
} // namespace wf::test
