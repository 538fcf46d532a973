#include "tools/autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/core/GameEvents.h"
#include "game/core/IBreakable.h"
#include "game/core/IDamage.h"
#include "game/core/IExplodeable.h"
#include "game/core/PrefsData.h"
#include "game/levels/LevelComponent.h"
#include "game/levels/LevelData.h"
#include "game/levels/LevelsManager.h"
#include "game/puppets/DraggableProfile.h"
#include "game/puppets/PuppetHandler.h"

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
// Parts a finger goes for first: the trunk drags the whole body along.
constexpr const char* PreferredParts[] = {"chest", "spine", "pelvis", "head"};

Collider* FirstCollider(Rigidbody& body) {
    for (Collider* collider : body.GetGameObject().GetComponents<Collider>())
        if (collider->IsEnabled()) return collider;
    return nullptr;
}

// The rigid body a press at `screen` would land on, as the web's ray sees it.
Rigidbody* BodyUnder(const Camera& camera, Vec2 screen) {
    const Ray ray = camera.ScreenPointToRay(screen);
    auto hit = Physics::Raycast(ray.origin, ray.direction, 700.0f);
    return hit ? hit->rigidbody : nullptr;
}

bool IsPartOf(const PuppetHandler& puppet, const Rigidbody* body) {
    const ActiveRagdoll* ragdoll = puppet.activeRagdoll.Get();
    if (!ragdoll || !body) return false;
    for (const Muscle& m : ragdoll->GetMuscles())
        if (m.body.Get() == body) return true;
    return false;
}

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
    const ActiveRagdoll* ragdoll = puppet.activeRagdoll.Get();
    if (!ragdoll) return false;
    std::vector<const Muscle*> order;
    for (const char* name : PreferredParts)
        for (const Muscle& m : ragdoll->GetMuscles())
            if (m.name == name) order.push_back(&m);
    for (const Muscle& m : ragdoll->GetMuscles()) order.push_back(&m);
    for (const Muscle* m : order) {
        Rigidbody* body = m->body.Get();
        if (!body || !FirstCollider(*body)) continue;
        const Vec3 centre = body->GetWorldCenterOfMass();
        if (camera.WorldToScreenPoint(centre).z <= camera.nearClipPlane) continue;
        const Vec2 point = ScreenOf(camera, centre);
        if (IsPartOf(puppet, BodyUnder(camera, point))) {
            screen = point;
            return true;
        }
    }
    return false;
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

std::vector<PuppetHandler*> Autoplay::AllPuppets() const {
    LevelComponent* level = _level.Get();
    return level ? level->GetGameObject().GetComponentsInChildren<PuppetHandler>() : std::vector<PuppetHandler*>{};
}

std::vector<PuppetHandler*> Autoplay::LivingPuppets() const {
    std::vector<PuppetHandler*> out;
    for (PuppetHandler* h : AllPuppets())
        if (!h->IsKilled()) out.push_back(h);
    return out;
}

PuppetHandler* Autoplay::NearestOther(const PuppetHandler& from, const std::vector<PuppetHandler*>& living) const {
    PuppetHandler* best = nullptr;
    float bestDistance = 0;
    const Rigidbody* fromHips = from.hipBone.Get();
    if (!fromHips) return nullptr;
    for (PuppetHandler* h : living) {
        if (h == &from || !h->hipBone) continue;
        const float d = glm::distance(h->hipBone->GetPosition(), fromHips->GetPosition());
        if (!best || d < bestDistance) {
            best = h;
            bestDistance = d;
        }
    }
    return best;
}

std::vector<Vec3> Autoplay::DamagerPoints() const {
    std::vector<Vec3> out;
    LevelComponent* level = _level.Get();
    if (!level) return out;
    for (IDamage* damage : level->GetGameObject().GetComponentsInChildren<IDamage>()) {
        auto* component = dynamic_cast<Component*>(damage);
        if (!component || !component->IsActiveAndEnabled()) continue;
        if (auto* explosive = dynamic_cast<IExplodeable*>(damage); explosive && explosive->IsExploded()) continue;
        out.push_back(component->GetTransform().GetPosition());
    }
    return out;
}

bool Autoplay::FindBreakableToTap(const Camera& camera, Vec2& screen) {
    LevelComponent* level = _level.Get();
    if (!level) return false;
    for (IBreakable* breakable : level->GetGameObject().GetComponentsInChildren<IBreakable>()) {
        auto* component = dynamic_cast<Component*>(breakable);
        if (!component || !component->IsActiveAndEnabled()) continue;
        GameObject& go = component->GetGameObject();
        if (std::count_if(_tapped.begin(), _tapped.end(), [&](const Ref<GameObject>& t) { return t.Get() == &go; }) >= 2)
            continue;
        // Only what a press would land on: the ray meets the breakable's own collider.
        for (Collider* collider : go.GetComponents<Collider>()) {
            if (!collider->IsEnabled()) continue;
            const Vec3 centre = go.GetTransform().TransformPoint(collider->center);
            if (camera.WorldToScreenPoint(centre).z <= camera.nearClipPlane) continue;
            const Vec2 point = ScreenOf(camera, centre);
            const Ray ray = camera.ScreenPointToRay(point);
            auto hit = Physics::Raycast(ray.origin, ray.direction, 700.0f);
            if (!hit || !hit->collider || &hit->collider->GetGameObject() != &go) continue;
            _tapped.emplace_back(&go);
            screen = point;
            return true;
        }
    }
    return false;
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
    _tapped.clear();
    _level = Ref<LevelComponent>(&level);
    _levelTime = 0;
    _throws = 0;
    _attempt = 0;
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
        }
        break;
    case Phase::Aim: {
        const std::vector<PuppetHandler*> living = LivingPuppets();
        if (living.empty()) return; // the last deaths are on their way
        // A tap breaks a crate or a pane in the way; nobody is thrown.
        if (Vec2 tap; FindBreakableToTap(*camera, tap)) {
            _thrower.Reset();
            _pressAt = _dragTo = tap;
            _inject.PointerDown(tap);
            _pressed = true;
            _phase = Phase::Drag;
            _phaseTime = 0;
            return;
        }
        const std::vector<Vec3> damagers = DamagerPoints();
        // The last one standing is smashed into a damager, else a fallen one.
        const std::vector<PuppetHandler*> targets = living.size() > 1 || !damagers.empty() ? living : AllPuppets();
        // Take turns among the living so that a puppet that cannot be
        // reached does not hold up the level.
        const size_t first = static_cast<size_t>(_attempt) % living.size();
        for (size_t k = 0; k < living.size(); ++k) {
            PuppetHandler* thrower = living[(first + k) % living.size()];
            PuppetHandler* target = NearestOther(*thrower, targets);
            Vec2 grab;
            if (!FindGrabPoint(*camera, *thrower, grab)) continue;
            _thrower = Ref<PuppetHandler>(thrower);
            _pressAt = grab;
            // Distances on the screen go by its height, so that the swing is
            // the same on any window.
            const float screen = static_cast<float>(Engine::Current().GetSystem<RenderSystem>().GetScreenHeight());
            Vec2 goal = grab + Vec2(0, 0.3f * screen); // nobody to hit: fling it up
            // The nearest of the other puppets and the damagers.
            std::optional<Vec3> aim;
            const Vec3 from = thrower->hipBone ? thrower->hipBone->GetPosition() : thrower->GetTransform().GetPosition();
            if (target && target->hipBone) aim = target->hipBone->GetWorldCenterOfMass();
            for (const Vec3& d : damagers)
                if (!aim || glm::distance(d, from) < glm::distance(*aim, from)) aim = d;
            if (aim) {
                const Vec2 at = ScreenOf(*camera, *aim + Vec3(0, 0.35f, 0));
                const Vec2 dir = glm::length(at - grab) > 1 ? glm::normalize(at - grab) : Vec2(1, 0);
                // Beyond the target, so the body is still speeding up when it
                // meets it; a little further after each throw that missed.
                goal = at + dir * screen * (0.125f + 0.04f * static_cast<float>(_attempt % 3));
            }
            _dragTo = goal;
            _inject.PointerDown(grab);
            _pressed = true;
            ++_throws;
            ++_attempt;
            _phase = Phase::Drag;
            _phaseTime = 0;
            return;
        }
        ++_attempt; // nothing to press on this frame; look again next frame
        break;
    }
    case Phase::Drag: {
        const double t = std::min(1.0, _phaseTime / SweepSeconds);
        const float eased = static_cast<float>(t * t * (3 - 2 * t));
        _inject.PointerMove(glm::mix(_pressAt, _dragTo, eased));
        PuppetHandler* thrower = _thrower.Get();
        const bool hit = thrower && thrower->IsKilled();
        const bool tapDone = !thrower && _phaseTime >= TapSeconds;
        if (hit || _phaseTime >= SweepSeconds + HoldSeconds || tapDone) {
            Release();
            _phase = Phase::Recover;
            _phaseTime = 0;
        }
        break;
    }
    case Phase::Recover:
        if (_phaseTime >= RecoverSeconds) {
            _phase = Phase::Aim;
            _phaseTime = 0;
        }
        break;
    }
}

} // namespace wf
