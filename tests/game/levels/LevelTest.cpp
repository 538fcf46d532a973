/*
 * Checks how deaths turn into a win and how a level applies its configuration. Deaths are sent as
 * BrokeARagDoll events, a PuppetCounter counts them, and a StateLog component listens for the
 * events that result. The log stamps each state change with unscaled time, so the delays can be
 * measured from the deciding death.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/core/GameEvents.h"
#include "game/levels/LevelComponent.h"
#include "game/levels/PuppetCounter.h"

namespace wf {
namespace {

// Records the game-state changes with the real time they arrived.
struct StateLog : Component {
    std::vector<std::pair<GameState, double>> states;
    int killedAll = 0;
    LevelConfiguration* config = nullptr;
    // Listen and Remove must get the same object and method pair; without the removal, events
    // would go on calling a disabled or destroyed log.
    void OnEnable() override {
        GameEvents::GameStateChanged.Listen({this, &StateLog::OnState});
        GameEvents::KilledAllPuppet.Listen({this, &StateLog::OnKilledAll});
        GameEvents::OnUpdateLevelConfigs.Listen({this, &StateLog::OnConfig});
    }
    void OnDisable() override {
        GameEvents::GameStateChanged.Remove({this, &StateLog::OnState});
        GameEvents::KilledAllPuppet.Remove({this, &StateLog::OnKilledAll});
        GameEvents::OnUpdateLevelConfigs.Remove({this, &StateLog::OnConfig});
    }
    void OnState(GameState s) { states.emplace_back(s, Time::UnscaledTime()); }
    void OnKilledAll() { ++killedAll; }
    void OnConfig(LevelConfiguration* c) { config = c; }
};

struct CounterFixture : ::testing::Test {
    Engine engine;
    StateLog& log = GameObject::Create("Log").AddComponent<StateLog>();
    PuppetCounter& counter = GameObject::Create("Level").AddComponent<PuppetCounter>();
    // Follows the unscaled clock, so a slow time scale does not lengthen the wait. The 1e-9 keeps
    // a rounding error from adding a tick.
    void Frames(double seconds) {
        const double end = Time::UnscaledTime() + seconds;
        while (Time::UnscaledTime() < end - 1e-9) engine.Tick(1.0f / 60);
    }
    void Death() { GameEvents::BrokeARagDoll.Send(nullptr); }
};

TEST_F(CounterFixture, TheThirdDeathWinsAndTheStatesFollowOnRealTime) {
    // A pointer, because each run replaces the level, and the fixture's reference stays with the
    // first one.
    PuppetCounter* level = &counter;
    // On scaled time the delay of one second would last four real seconds at 0.25 and miss the
    // window of 2.5.
    for (float scale : {1.0f, 0.25f}) {
        log.states.clear();
        log.killedAll = 0;
        // Each run is a fresh level.
        Destroy(level->GetGameObject());
        // Lets the old level go first, so that it does not count the coming deaths as well.
        engine.Tick(1.0f / 60);
        level = &GameObject::Create("Level").AddComponent<PuppetCounter>();
        level->puppetsInThisLevel = 3;
        Time::SetTimeScale(scale);
        Death();
        Death();
        EXPECT_EQ(log.killedAll, 0);
        const double deciding = Time::UnscaledTime();
        Death();
        Frames(2.5);
        ASSERT_EQ(log.states.size(), 2u) << "time scale " << scale;
        EXPECT_EQ(log.states[0].first, GameState::LevelDone);
        // One frame of tolerance, because a delay can only be seen to have passed at a tick.
        EXPECT_NEAR(log.states[0].second - deciding, 1.0, 1.0 / 60 + 1e-6);
        EXPECT_EQ(log.states[1].first, GameState::LevelComplete);
        EXPECT_NEAR(log.states[1].second - deciding, 2.0, 1.0 / 60 + 1e-6);
    }
}

// With a target of 1 the first death wins; the next two raise the count to 3 without another
// KilledAllPuppet. The two state changes must then arrive although the counter's object was
// destroyed before they were due.
TEST_F(CounterFixture, DeathsPastTheTargetCountButWinOnlyOnceEvenAfterTheLevelIsGone) {
    counter.puppetsInThisLevel = 1;
    Death();
    Death();
    Death();
    EXPECT_EQ(counter.curPuppetCount, 3);
    EXPECT_EQ(log.killedAll, 1);
    Destroy(counter.GetGameObject());
    Frames(2.5);
    ASSERT_EQ(log.states.size(), 2u) << "one pair of state changes, the level gone meanwhile";
    EXPECT_EQ(log.states[0].first, GameState::LevelDone);
    EXPECT_EQ(log.states[1].first, GameState::LevelComplete);
}

TEST(LevelComponent, AppliesTheConfigurationWhenTheLevelStarts) {
    Engine engine;
    auto& log = GameObject::Create("Log").AddComponent<StateLog>();
    GameObject& camObject = GameObject::Create("LevelCamera");
    Camera& cam = camObject.AddComponent<Camera>();
    cam.cullingMask = 0xffffffffu;
    auto colors = std::make_shared<ColorData>();
    colors->skyColor = {0.1f, 0.2f, 0.9f, 1};
    colors->groundColor = {0.3f, 0.6f, 0.1f, 1};
    colors->fogColor = {0.9f, 0.8f, 0.7f, 1};
    auto config = std::make_shared<LevelConfiguration>();
    config->colorsData = AssetRef<ColorData>("Colors", colors);
    auto ground = std::make_shared<Material>();

    auto& level = GameObject::Create("Level").AddComponent<LevelComponent>();
    level.levelCameraTransforms = Ref<Transform>(&camObject.GetTransform());
    level.levelConfigData = AssetRef<LevelConfiguration>("Config", config);
    level.groundMat = AssetRef<Material>("Ground", ground);
    engine.Tick(1.0f / 60);

    // 4096 is 1 << 12, so a single bit is cleared: 0xffffffff becomes 0xffffefff.
    EXPECT_EQ(cam.cullingMask, 0xffffffffu & ~4096u) << "layer 12 is the overlay camera's";
    EXPECT_FLOAT_EQ(cam.rect.y, 0.08f);
    EXPECT_FLOAT_EQ(cam.rect.height, 1.0f);
    EXPECT_EQ(cam.backgroundColor, colors->skyColor);
    EXPECT_EQ(ground->GetColor(), colors->groundColor);
    EXPECT_EQ(RenderSettings::Current().fogColor, colors->fogColor);
    EXPECT_TRUE(RenderSettings::Current().fog);
    EXPECT_EQ(log.config, config.get());

    // Without a configuration the level keeps its look and says nothing.
    log.config = nullptr;
    // It has a camera but no levelConfigData. The log was set to null just before, so a
    // configuration event from this level would show.
    auto& plain = GameObject::Create("Plain").AddComponent<LevelComponent>();
    plain.levelCameraTransforms = Ref<Transform>(&camObject.GetTransform());
    engine.Tick(1.0f / 60);
    EXPECT_EQ(log.config, nullptr);
}

} // namespace
} // namespace wf
