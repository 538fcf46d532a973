#include <gtest/gtest.h>

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/core/GameEvents.h"

namespace wf {
namespace {

// Subscribes the way every game component does: listen when enabled,
// remove an equal listener when disabled.
struct StateListener : Component {
    std::vector<GameState> heard;
    GameEvents::Event<GameState>* alsoRemove = nullptr;
    StateListener* removeOther = nullptr;
    bool removeSelf = false;
    void OnEnable() override { GameEvents::GameStateChanged.Listen({this, &StateListener::OnState}); }
    void OnDisable() override { GameEvents::GameStateChanged.Remove({this, &StateListener::OnState}); }
    void OnState(GameState s) {
        heard.push_back(s);
        if (removeOther) GameEvents::GameStateChanged.Remove({removeOther, &StateListener::OnState});
        if (removeSelf) SetEnabled(false);
    }
    void Other(GameState) {}
};

struct BusFixture : ::testing::Test {
    Engine engine;
    ~BusFixture() override {
        // The bus outlives tests; nothing registered here may leak into the next.
        EXPECT_EQ(GameEvents::GameStateChanged.ListenerCount(), 0u);
    }
};

TEST_F(BusFixture, DoubleRegistrationCallsTwiceAndOneRemoveTakesBoth) {
    auto& l = GameObject::Create().AddComponent<StateListener>();
    GameEvents::GameStateChanged.Listen({&l, &StateListener::OnState}); // a second time
    GameEvents::GameStateChanged.Send(GameState::LevelDone);
    EXPECT_EQ(l.heard.size(), 2u);
    GameEvents::GameStateChanged.Remove({&l, &StateListener::OnState});
    GameEvents::GameStateChanged.Send(GameState::LevelDone);
    EXPECT_EQ(l.heard.size(), 2u);
    // A different member function of the same receiver is a different listener.
    GameEvents::GameStateChanged.Listen({&l, &StateListener::Other});
    GameEvents::GameStateChanged.Remove({&l, &StateListener::OnState});
    EXPECT_EQ(GameEvents::GameStateChanged.ListenerCount(), 1u);
    GameEvents::GameStateChanged.Remove({&l, &StateListener::Other});
    l.SetEnabled(false); // removing what is not registered does nothing
}

TEST_F(BusFixture, RemovalDuringASendDoesNotChangeThatSend) {
    auto& first = GameObject::Create("first").AddComponent<StateListener>();
    auto& second = GameObject::Create("second").AddComponent<StateListener>();
    first.removeOther = &second;
    GameEvents::GameStateChanged.Send(GameState::LevelStart);
    EXPECT_EQ(second.heard.size(), 1u) << "registered when the send began";
    GameEvents::GameStateChanged.Send(GameState::LevelStart);
    EXPECT_EQ(second.heard.size(), 1u) << "removed from the next send on";
    EXPECT_EQ(first.heard.size(), 2u);
    first.SetEnabled(false);
}

TEST_F(BusFixture, AListenerThatRemovesItselfInItsOwnCallLetsTheSendFinish) {
    // A counter that stops listening once it has heard enough, between two
    // others: the one after it is still called, and only the first send
    // reached the one that left.
    auto& before = GameObject::Create("before").AddComponent<StateListener>();
    auto& leaver = GameObject::Create("leaver").AddComponent<StateListener>();
    auto& after = GameObject::Create("after").AddComponent<StateListener>();
    leaver.removeSelf = true;
    GameEvents::GameStateChanged.Send(GameState::LevelDone);
    EXPECT_EQ(GameEvents::GameStateChanged.ListenerCount(), 2u);
    GameEvents::GameStateChanged.Send(GameState::LevelComplete);
    EXPECT_EQ(before.heard, (std::vector<GameState>{GameState::LevelDone, GameState::LevelComplete}));
    EXPECT_EQ(leaver.heard, (std::vector<GameState>{GameState::LevelDone}));
    EXPECT_EQ(after.heard, (std::vector<GameState>{GameState::LevelDone, GameState::LevelComplete}));
    before.SetEnabled(false);
    after.SetEnabled(false);
}

TEST_F(BusFixture, ReEnabledComponentHearsEachSendOnce) {
    auto& l = GameObject::Create().AddComponent<StateListener>();
    l.SetEnabled(false);
    l.SetEnabled(true);
    l.GetGameObject().SetActive(false);
    l.GetGameObject().SetActive(true);
    GameEvents::GameStateChanged.Send(GameState::LevelComplete);
    EXPECT_EQ(l.heard, std::vector<GameState>{GameState::LevelComplete});
    Destroy(l.GetGameObject()); // destruction disables first
    engine.Tick(0.02f);
}

TEST_F(BusFixture, ADestroyedReceiverIsSkippedUntilRemoved) {
    struct Careless : Component {
        int calls = 0;
        void On() { ++calls; }
    };
    auto& c = GameObject::Create().AddComponent<Careless>();
    GameEvents::KilledAllPuppet.Listen({&c, &Careless::On});
    Destroy(c.GetGameObject());
    engine.Tick(0.02f);
    GameEvents::KilledAllPuppet.Send(); // must not touch freed memory (ASan)
    EXPECT_EQ(GameEvents::KilledAllPuppet.ListenerCount(), 1u);
}

TEST_F(BusFixture, AReceiverDestroyedDuringASendIsNotCalledByIt) {
    // The send began with both registered; the first frees the second's
    // object at once (an explosion taking a bystander). The list still holds
    // the registration, but its receiver is gone: skipped, not called (ASan).
    struct Bomb : Component {
        GameObject* victim = nullptr;
        int calls = 0;
        void On() {
            ++calls;
            if (victim) Engine::Current().DestroyNow(*std::exchange(victim, nullptr));
        }
    };
    auto& bomb = GameObject::Create("bomb").AddComponent<Bomb>();
    auto& bystander = GameObject::Create("bystander").AddComponent<Bomb>();
    bomb.victim = &bystander.GetGameObject();
    const size_t before = GameEvents::KilledAllPuppet.ListenerCount();
    GameEvents::KilledAllPuppet.Listen({&bomb, &Bomb::On});
    GameEvents::KilledAllPuppet.Listen({&bystander, &Bomb::On});
    GameEvents::KilledAllPuppet.Send();
    GameEvents::KilledAllPuppet.Send();
    EXPECT_EQ(bomb.calls, 2);
    EXPECT_EQ(GameEvents::KilledAllPuppet.ListenerCount(), before + 2) << "kept until removed";
    GameEvents::KilledAllPuppet.Remove({&bomb, &Bomb::On});
}

TEST_F(BusFixture, ANestedSendSeesWhoListenedBeforeItBeganAndTheOuterSendDoesNot) {
    // The first state change brings a late listener in and sends again from
    // inside its own call: the inner send reaches the newcomer, the outer one,
    // begun before it arrived, does not.
    struct Relay : Component {
        StateListener* late = nullptr;
        std::vector<GameState> heard;
        void OnState(GameState s) {
            heard.push_back(s);
            if (s != GameState::LevelStart) return;
            late = &GameObject::Create("late").AddComponent<StateListener>();
            GameEvents::GameStateChanged.Send(GameState::LevelDone);
        }
    };
    auto& relay = GameObject::Create("relay").AddComponent<Relay>();
    GameEvents::GameStateChanged.Listen({&relay, &Relay::OnState});
    auto& last = GameObject::Create("last").AddComponent<StateListener>();
    GameEvents::GameStateChanged.Send(GameState::LevelStart);
    ASSERT_NE(relay.late, nullptr);
    EXPECT_EQ(relay.heard, (std::vector<GameState>{GameState::LevelStart, GameState::LevelDone}));
    EXPECT_EQ(relay.late->heard, (std::vector<GameState>{GameState::LevelDone}));
    EXPECT_EQ(last.heard, (std::vector<GameState>{GameState::LevelDone, GameState::LevelStart}))
        << "the inner send reached it first, then the outer one went on";
    GameEvents::GameStateChanged.Remove({&relay, &Relay::OnState});
    relay.late->SetEnabled(false);
    last.SetEnabled(false);
}

TEST_F(BusFixture, TheObserverSeesEverySendWithReadableArguments) {
    std::vector<std::string> seen;
    GameEvents::SetSendObserver([&](std::string_view name, const std::string& args) {
        seen.push_back(std::string(name) + "(" + args + ")");
    });
    GameObject& target = GameObject::Create("Head");
    GameEvents::GameStateChanged.Send(GameState::LevelDone);
    GameEvents::GrabATargetEvent.Send(true, &target.GetTransform());
    GameEvents::OnEndTheInput.Send();
    GameEvents::SetSendObserver(nullptr);
    GameEvents::OnEndTheInput.Send();
    EXPECT_EQ(seen, (std::vector<std::string>{"GameStateChanged(LevelDone)", "GrabATargetEvent(true, Head)",
                                              "OnEndTheInput()"}));
}

TEST_F(BusFixture, ActionWrappersListenAndRemove) {
    struct Holder : Component {
        int calls = 0;
        void On() { ++calls; }
    };
    auto& h = GameObject::Create().AddComponent<Holder>();
    GameEvents::ActionNoArgs action(GameEvents::AdjustTheSettings, {&h, &Holder::On});
    action.SetEnabled(true);
    GameEvents::AdjustTheSettings.Send();
    action.Enable(false);
    GameEvents::AdjustTheSettings.Send();
    EXPECT_EQ(h.calls, 1);
}

} // namespace
} // namespace wf
