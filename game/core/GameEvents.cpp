/*
 * Holds the game's events, the one observer told of their sends, and the text forms of event
 * arguments. When _observing is set, Event::Send turns its arguments into text with EventArgText
 * and passes them to NotifySend before it calls any listener.
 */
#include "game/core/GameEvents.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace wf {
namespace {

// A static inside a function is built on first use, so an observer can be set during static
// initialization without depending on the order of files.
GameEvents::SendObserver& Observer() {
    static GameEvents::SendObserver observer;
    return observer;
}

} // namespace

// Created together, in this order, the first time the game runs; never
// replaced or cleared, so they outlive every scene.
GameEvents::Event<PuppetHandler*> GameEvents::BrokeARagDoll{"BrokeARagDoll"};
GameEvents::Event<bool> GameEvents::OnStartInput{"OnStartInput"};
GameEvents::Event<GameState> GameEvents::GameStateChanged{"GameStateChanged"};
GameEvents::Event<> GameEvents::KilledAllPuppet{"KilledAllPuppet"};
GameEvents::Event<LevelConfiguration*> GameEvents::OnUpdateLevelConfigs{"OnUpdateLevelConfigs"};
GameEvents::Event<bool, Transform*> GameEvents::GrabATargetEvent{"GrabATargetEvent"};
GameEvents::Event<PuppetHandler*, bool> GameEvents::StartDragEvent{"StartDragEvent"};
GameEvents::Event<> GameEvents::OnEndTheInput{"OnEndTheInput"};
GameEvents::Event<> GameEvents::AdjustTheSettings{"AdjustTheSettings"};
GameEvents::Event<Enums::PanelType> GameEvents::OnOpenPanel{"OnOpenPanel"};

void GameEvents::SetSendObserver(SendObserver observer) {
    Observer() = std::move(observer);
    // An empty function, as from nullptr, makes this false, and sends then skip building text.
    _observing = static_cast<bool>(Observer());
}
void GameEvents::NotifySend(std::string_view event, const std::string& args) {
    if (Observer()) Observer()(event, args);
}

std::string EventArgText(bool v) { return v ? "true" : "false"; }
std::string EventArgText(int v) { return std::to_string(v); }
std::string EventArgText(GameState v) { return ToString(v); }
std::string EventArgText(Enums::PanelType v) {
    switch (v) {
    case Enums::PanelType::Settings: return "Settings";
    case Enums::PanelType::LevelComplete: return "LevelComplete";
    case Enums::PanelType::LevelFail: return "LevelFail";
    }
    // A number outside the enumeration is printed as digits, so 5 gives "5".
    return std::to_string(static_cast<int>(v));
}
namespace {
// Initialized for its side effect: a Transform* argument picks the EventArgText template over the
// Object overload, and without this describer it would read "object".
[[maybe_unused]] const bool gTransformNamed = [] {
    EventArgDescriber<Transform> = [](const Transform* t) { return t->GetGameObject().GetName(); };
    return true;
}();
} // namespace

std::string EventArgText(const Object* v) {
    if (!v) return "null";
    if (auto* go = dynamic_cast<const GameObject*>(v)) return go->GetName();
    if (auto* c = dynamic_cast<const Component*>(v)) return c->GetGameObject().GetName();
    if (auto* t = dynamic_cast<const Transform*>(v)) return t->GetGameObject().GetName();
    return "object";
}

} // namespace wf
