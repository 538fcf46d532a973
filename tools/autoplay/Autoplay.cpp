#include "tools/autoplay/Autoplay.h"

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsData.h"
#include "game/input/WebThrowController.h"
#include "game/levels/LevelComponent.h"
#include "game/levels/LevelData.h"
#include "game/levels/LevelsManager.h"
#include "game/presentation/TopPanel.h"
#include "game/puppets/PuppetHandler.h"
#include "game/scripting/CanonAction.h"
#include "tools/autoplay/LevelSurvey.h"

namespace wf {
namespace {

// Long enough for a spawned puppet to stand on its pins.
constexpr double SettleSeconds = 1.0;
// The swing: the finger sweeps from the puppet through its target in this
// long, then holds beyond it until the bodies meet.
constexpr double SweepSeconds = 0.25;
constexpr double HoldSeconds = 1.2;
// A tap stays down long enough for the web to shoot at what is under it.
constexpr double TapSeconds = 0.15;
// A thrown puppet tumbles and gets up again; aim once it has come to rest.
constexpr double RecoverSeconds = 1.5;
// A cannon turns before it shoots, a portal carries before it lets go.
constexpr double HandOverSeconds = 3.0;
// Longest wait, beyond the usual, for a thrown body to come to rest (a
// portal still carrying it, a puppet still rolling).
constexpr double SettleLimitSeconds = 3.0;
// Slower than this, a body has come to rest (metres per second).
constexpr float RestSpeed = 0.5f;
// With living puppets left and nothing to press on for this long, the level
// is stuck as it stands (say the last one stands where no finger reaches):
// the restart button, as a player would. At most RestartsPerLevel times.
constexpr double StuckSeconds = 5.0;
// So is a level where no living puppet shows for longer (one flung out of
// the camera's view, or hidden where it lies); a portal may carry one out
// of sight for a while, or a door hide it until it opens.
constexpr double HiddenSeconds = 12.0;
// Moves that keep missing are a reason only after this many throws in a row
// without a death: a restart throws away the deaths so far, but the bodies
// start afresh from where the level put them.
constexpr int MissesBeforeRestart = 8;
constexpr int RestartsPerLevel = 3;
// A broken crate needs a moment to fall apart before the next look.
constexpr double TapRecoverSeconds = 0.3;

} // namespace

Autoplay& Autoplay::Create(int levels) {
    GameObject& go = GameObject::Create("Autoplay");
    DontDestroyOnLoad(go);
    Autoplay& player = go.AddComponent<Autoplay>();
    player.levelsToPlay = levels;
    return player;
}

void Autoplay::OnEnable() {
    if (_listening) return;
    GameEvents::GameStateChanged.Listen({this, &Autoplay::OnGameState});
    _listening = true;
}

void Autoplay::OnDisable() {
    if (!_listening) return;
    GameEvents::GameStateChanged.Remove({this, &Autoplay::OnGameState});
    _listening = false;
}

bool Autoplay::AllWon() const {
    return levelsToPlay > 0 && static_cast<int>(_results.size()) >= levelsToPlay &&
           std::all_of(_results.begin(), _results.end(), [](const LevelResult& r) { return r.won; });
}

Vec2 Autoplay::ScreenOf(const Camera& camera, const Vec3& world) { return Vec2(camera.WorldToScreenPoint(world)); }

bool Autoplay::FindGrabPoint(const Camera& camera, const PuppetHandler& puppet, Vec2& screen) {
    return ThrowPlanner::GrabPoint(camera, puppet, Physics::DefaultRaycastLayers, screen, nullptr);
}

void Autoplay::OnGameState(GameState state) {
    // LevelDone: the level still shows its fallen puppets, and the label its number.
    if (state == GameState::LevelDone && _level) EndLevel(true);
    // The last win is stored before the run ends.
    if (state == GameState::LevelComplete && _lastLevelEnded) _finished = true;
    // A level played on its own (testing mode) stays after its win: play it
    // again from the start, as the restart button would.
    if (state == GameState::LevelComplete && !_finished) _restartIfTesting = true;
}

LevelsManager* Autoplay::FindManager() {
    for (const auto& o : Engine::Current().GetObjects())
        if (auto* manager = o->GetComponent<LevelsManager>(); manager && !o->IsDestroyPending()) return manager;
    return nullptr;
}

Camera* Autoplay::LevelCamera() const {
    LevelComponent* level = _level.Get();
    Transform* t = level ? level->GetLevelCamera() : nullptr;
    return t ? t->GetGameObject().GetComponent<Camera>() : nullptr;
}

void Autoplay::BeginLevel(LevelComponent& level) {
    if (levelsToPlay <= 0) {
        const LevelsManager* manager = FindManager();
        const LevelDataSo* catalogue = manager ? manager->levelsData.Get() : nullptr;
        levelsToPlay = manager && manager->isTesting ? 1 : catalogue ? static_cast<int>(catalogue->data.levelSequenceData.size()) : 0;
        if (levelsToPlay <= 0) {
            Log::Error("autoplay: the level manager shows no catalogue to count; playing this level only");
            levelsToPlay = 1;
        }
    }
    const bool again = _restarting && level.GetGameObject().GetName() == _restartName;
    if (!again) _planner.Reset();
    _planner.hitLayers = Physics::DefaultRaycastLayers;
    for (const auto& o : Engine::Current().GetObjects())
        if (auto* web = o->GetComponent<WebThrowController>(); web && !o->IsDestroyPending()) {
            _planner.hitLayers = web->hittingLayer;
            break;
        }
    _move.reset();
    _level = Ref<LevelComponent>(&level);
    _stuckTime = 0;
    _missStreak = 0;
    if (_pressed) Release();
    _restarting = false;
    if (!again) {
        _levelTime = 0;
        _throws = 0;
        _restarts = 0;
    }
    // Else the same level again, restarted: its clock and throws go on.
    _phase = Phase::Settle;
    _phaseTime = 0;
}

void Autoplay::EndLevel(bool won) {
    if (_pressed) Release();
    LevelResult result;
    result.levelNumber = PrefsData::GetLevelCount.Get();
    result.levelName = _level ? _level->GetGameObject().GetName() : std::string();
    result.won = won;
    result.seconds = _levelTime;
    result.throws = _throws;
    _results.push_back(result);
    _endedLevel = _level;
    _level.Reset();
    _phase = Phase::WaitForLevel;
    if (onLevelEnded) onLevelEnded(result);
    if (static_cast<int>(_results.size()) >= levelsToPlay) {
        // A level given up has no completion to wait for.
        _lastLevelEnded = true;
        if (!won) _finished = true;
    }
}

bool Autoplay::HandedOver(const ThrowPlanner::Move& move) const {
    // At the entry; or already taken: a portal carries the hips kinematic, a
    // cannon holds what it captured.
    const PuppetHandler* thrower = _thrower.Get();
    const Rigidbody* hips = thrower ? thrower->hipBone.Get() : nullptr;
    const Vec3 at = hips ? hips->GetWorldCenterOfMass() : _thrown ? _thrown->GetTransform().GetPosition() : Vec3(1e9f);
    if (glm::all(glm::greaterThanEqual(at, move.entryMin)) && glm::all(glm::lessThanEqual(at, move.entryMax))) return true;
    if (hips && hips->isKinematic) return true;
    if (!_level) return false;
    for (const CanonAction* cannon : _level->GetGameObject().GetComponentsInChildren<CanonAction>())
        if (&cannon->GetGameObject() == move.target && cannon->GetCaptured()) return true;
    return false;
}

bool Autoplay::PressRestart(const char* why) {
    if (_restarts >= RestartsPerLevel) return false;
    for (const auto& o : Engine::Current().GetObjects()) {
        const TopPanel* panel = o->GetComponent<TopPanel>();
        const CanvasGroup* button = panel ? panel->restartBtn.Get() : nullptr;
        const RectTransform* rect = button ? button->GetGameObject().GetComponent<RectTransform>() : nullptr;
        if (!rect || !button->GetGameObject().IsActiveInHierarchy()) continue;
        const CanvasGroup::Effect shown = CanvasGroup::Resolve(button->GetGameObject());
        if (shown.alpha <= 0 || !shown.interactable) continue;
        const UiRect r = rect->GetScreenRect();
        const Vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        Log::Info("autoplay: ", _level->GetGameObject().GetName(), " looks stuck (", why, "); restarting it");
        ++_restarts;
        _restarting = true;
        _planner.GiveUpAttempt();
        _restartName = _level->GetGameObject().GetName();
        _move.reset();
        _thrower.Reset();
        _thrown.Reset();
        _inject.PointerDown(centre);
        _pressed = true;
        _phase = Phase::Drag;
        _move = ThrowPlanner::Move{};
        _move->kind = ThrowPlanner::Kind::Tap;
        _move->pressAt = _move->dragTo = centre;
        _phaseTime = 0;
        return true;
    }
    return false;
}

bool Autoplay::ThrownHasSettled() const {
    const PuppetHandler* thrower = _thrower.Get();
    const Rigidbody* body = thrower ? thrower->hipBone.Get() : nullptr;
    if (!body && _thrown) body = _thrown->GetComponent<Rigidbody>();
    return !body || (!body->isKinematic && glm::length(body->GetVelocity()) < RestSpeed);
}

void Autoplay::Release() {
    _inject.PointerUp();
    _pressed = false;
}

void Autoplay::Update() {
    if (_finished || _lastLevelEnded) return;
    const double dt = Time::DeltaTime();
    _phaseTime += dt;
    if (_phase != Phase::WaitForLevel) _levelTime += dt;

    if (_restartIfTesting) {
        _restartIfTesting = false;
        if (LevelsManager* manager = FindManager(); manager && manager->isTesting) manager->ReloadTheLevel();
    }
    if (_phase == Phase::WaitForLevel || !_level) {
        for (const auto& o : Engine::Current().GetObjects())
            if (auto* level = o->GetComponent<LevelComponent>();
                level && level != _endedLevel.Get() && !o->IsDestroyPending() && o->IsActiveInHierarchy()) {
                BeginLevel(*level);
                _waitTime = 0;
                return;
            }
        // A game that never shows a level (a scene or the catalogue broken)
        // must not keep a run without a frame limit going for ever.
        _waitTime += dt;
        if (_waitTime > giveUpSeconds) {
            Log::Error("autoplay: no level to play after ", giveUpSeconds, " s; stopping");
            _finished = true;
        }
        return;
    }
    if (_levelTime > giveUpSeconds) {
        Log::Warning("autoplay: ", _level->GetGameObject().GetName(), " not won after ", giveUpSeconds,
                     " s; going on to the next level");
        LevelsManager* manager = FindManager();
        EndLevel(false);
        if (manager && !_finished) manager->GoForNextLevel();
        return;
    }
    Camera* camera = LevelCamera();
    if (!camera) return;

    switch (_phase) {
    case Phase::WaitForLevel: break;
    case Phase::Settle:
        if (_phaseTime >= SettleSeconds) {
            _phase = Phase::Aim;
            _phaseTime = 0;
            if (onLevelReady) onLevelReady(PrefsData::GetLevelCount.Get(), _level->GetGameObject().GetName());
        }
        break;
    case Phase::Aim: {
        LevelSurvey survey = LevelSurvey::Take(*_level, *camera);
        if (survey.living.empty()) {
            // The last deaths are on their way; or whoever still stands is out of sight.
            _stuckTime += dt;
            if (_stuckTime >= HiddenSeconds) PressRestart("nobody standing in sight");
            return;
        }
        // The last move is judged by the deaths since it began.
        if (_move) {
            const int kills = _livingAtMove - static_cast<int>(survey.living.size());
            _planner.Record(*_move, kills);
            if (_move->kind != ThrowPlanner::Kind::Tap) _missStreak = kills > 0 ? 0 : _missStreak + 1;
        }
        _move.reset();
        if (_missStreak >= MissesBeforeRestart && PressRestart("throws keep missing")) return;
        const auto& render = Engine::Current().GetSystem<RenderSystem>();
        const Vec2 screen(static_cast<float>(render.GetScreenWidth()), static_cast<float>(render.GetScreenHeight()));
        std::optional<ThrowPlanner::Move> move = _planner.Choose(survey, *camera, screen);
        if (!move) {
            // Nothing to press on this frame; look again next frame.
            _stuckTime += dt;
            if (_stuckTime >= StuckSeconds) PressRestart("nothing to press on");
            return;
        }
        _stuckTime = 0;
        _move = move;
        _planner.Started(*move);
        _livingAtMove = static_cast<int>(survey.living.size());
        _thrower = Ref<PuppetHandler>(move->thrower);
        _thrown = Ref<GameObject>(move->grabbed);
        _inject.PointerDown(move->pressAt);
        _pressed = true;
        if (move->kind != ThrowPlanner::Kind::Tap) ++_throws;
        _phase = Phase::Drag;
        _phaseTime = 0;
        break;
    }
    case Phase::Drag: {
        const ThrowPlanner::Move& move = *_move;
        const double t = std::min(1.0, _phaseTime / SweepSeconds);
        const float eased = static_cast<float>(t * t * (3 - 2 * t));
        _inject.PointerMove(glm::mix(move.pressAt, move.dragTo, eased));
        PuppetHandler* thrower = _thrower.Get();
        const bool tap = move.kind == ThrowPlanner::Kind::Tap;
        const bool hit = thrower && thrower->IsKilled();
        const bool tapDone = tap && _phaseTime >= TapSeconds;
        const bool arrived = move.handOver && HandedOver(move);
        const bool lost = !tap && !_thrown;
        if (hit || arrived || lost || tapDone || _phaseTime >= SweepSeconds + HoldSeconds) {
            Release();
            _recoverFor = move.handOver ? HandOverSeconds : tap ? TapRecoverSeconds : RecoverSeconds;
            _phase = Phase::Recover;
            _phaseTime = 0;
        }
        break;
    }
    case Phase::Recover:
        if (_phaseTime >= _recoverFor && (ThrownHasSettled() || _phaseTime >= _recoverFor + SettleLimitSeconds)) {
            _phase = Phase::Aim;
            _phaseTime = 0;
        }
        break;
    }
}

} // namespace wf
