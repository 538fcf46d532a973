#pragma once
// The frame loop and the owner of every game object. One engine is current at
// a time (tests make a fresh one each). A frame runs, on one thread:
//   input (systems' frame start) -> scene activation -> fixed steps (each:
//   FixedUpdate, systems' fixed step: physics and its callbacks) -> Update ->
//   delayed calls by name, routines -> tweens -> animation and IK ->
//   LateUpdate -> render -> end-of-frame routines -> destruction.
// Modules above core (physics, tweens, animation, render, input) join the
// loop as EngineSystems.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/InvokeScheduler.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace wf {

class GameObject;
class Component;
class Object;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameStart() {}
    // After every component's FixedUpdate of this step.
    virtual void OnFixedStep(float /*fixedDeltaTime*/) {}
    virtual void OnTweens() {}
    virtual void OnAnimation() {}
    virtual void OnRender() {}
    virtual void OnFrameEnd() {}
    // A tree of `objects` objects, each now IsDestroyPending(), is about to
    // be disabled and destroyed: a system may let go of all of it at once
    // instead of one component's OnDisable at a time.
    virtual void OnTreeDestroying(size_t /*objects*/) {}
    // That tree is gone: every OnDisable and OnDestroy has run.
    virtual void OnTreeDestroyed() {}
};

// The phases of a frame in the order Tick runs them: what phase timing
// accounts. Together they cover the whole of Tick.
enum class FramePhase {
    FrameStart,  // main-thread calls, systems' frame start (input), scene activation
    FixedUpdate, // per fixed step: pending starts, components' FixedUpdate
    FixedStep,   // per fixed step: systems' fixed step (physics and its callbacks)
    Update,      // pending starts, components' Update
    Routines,    // delayed calls by name, routines after Update
    Tweens,
    Animation,   // animation and IK
    LateUpdate,
    Render,
    FrameEnd,    // end-of-frame routines, destruction, systems' frame end
    Count
};

// Real seconds spent in each phase, summed over the frames timed.
struct FramePhaseTimes {
    std::array<double, static_cast<size_t>(FramePhase::Count)> seconds{};
    uint64_t frames = 0;     // Ticks that ended with timing on
    uint64_t fixedSteps = 0; // fixed steps run with timing on
    double operator[](FramePhase phase) const { return seconds[static_cast<size_t>(phase)]; }
};

struct ApplicationState {
    int targetFrameRate = -1;
    int sleepTimeout = SleepTimeout::SystemSetting;
    NetworkReachability reachability = NetworkReachability::NotReachable;
    bool focused = true;
    bool paused = false;
    std::function<bool(const std::string&)> urlOpener;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // One whole frame; realDeltaSeconds is the real time since the last frame.
    void Tick(float realDeltaSeconds);

    TimeState& GetTime() { return _time; }
    const TimeState& GetTime() const { return _time; }
    SceneManager& GetScenes() { return *_scenes; }
    RoutineScheduler& GetRoutines() { return _routines; }
    InvokeScheduler& GetInvokes() { return _invokes; }
    ApplicationState& GetApplication() { return _app; }

    // Systems run in the order added, within each phase. Not owned.
    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);
    // The engine's one instance of a module's system (tween manager, physics
    // world, ...), made and added on first use, freed with the engine. T is
    // built from Engine& when it can be, else by default.
    template <class T> T& GetSystem() {
        for (auto& s : _ownedSystems)
            if (auto* t = dynamic_cast<T*>(s.get())) return *t;
        std::unique_ptr<T> made;
        if constexpr (std::is_constructible_v<T, Engine&>) made = std::make_unique<T>(*this);
        else made = std::make_unique<T>();
        T& ref = *made;
        _ownedSystems.push_back(std::move(made));
        AddSystem(ref);
        return ref;
    }
    template <class T> T* FindSystem() const {
        for (auto& s : _ownedSystems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    GameObject& CreateObject(std::string name, Scene* scene = nullptr);
    // Destroys at the end of this frame (or after `delaySeconds` of game time),
    // children and components included.
    void Destroy(GameObject& object, float delaySeconds = 0);
    void Destroy(Component& component, float delaySeconds = 0);
    // At once, with OnDisable and OnDestroy. Only outside component callbacks
    // of the same objects (scene switches, failed loads, shutdown).
    void DestroyNow(GameObject& object);
    // Component::PrepareAhead, once, on every component under `root` (itself
    // included) that has not woken, and on those they add while preparing.
    void PrepareAhead(GameObject& root);
    void DontDestroyOnLoad(GameObject& object);
    // Destroys (now) every root object of the scene.
    void DestroySceneObjects(Scene& scene);

    // Objects created between BeginBuild and CommitBuild get no lifecycle
    // calls until the commit, so references between them can be wired first.
    // AbortBuild destroys them silently. Builds nest.
    void BeginBuild();
    void CommitBuild();
    void AbortBuild();
    bool IsBuilding() const { return !_buildStack.empty(); }

    void SetFocus(bool focused);
    void SetPaused(bool paused);

    // Off by default, and then Tick reads no clock. On, each phase of every
    // frame adds its real time to GetPhaseTimes() (for benchmarks and
    // profiling); switched on mid-frame, the rest of that frame counts.
    void SetPhaseTiming(bool on);
    bool IsPhaseTiming() const { return _phaseTiming; }
    const FramePhaseTimes& GetPhaseTimes() const { return _phaseTimes; }
    void ResetPhaseTimes() { _phaseTimes = {}; }

    size_t ObjectCount() const { return _objects.size(); }
    const std::vector<std::unique_ptr<GameObject>>& GetObjects() const { return _objects; }
    // Destroyed objects whose memory is still to be given back (at most
    // FreedPerFrame of them at each frame's end, in the order they went).
    size_t FreeingCount() const { return _graveyard.size() - _graveyardNext; }
    static constexpr size_t FreedPerFrame = 16;

private:
    friend class GameObject;
    friend class Component;

    void Register(Component& component);
    void QueueStart(Component& component);
    void RunPendingStarts();
    void RunFixedSteps();
    void ProcessDestroys();
    void FreeObjectTree(GameObject& root);
    void FreeGraveyard(size_t most);
    void FreeComponent(Component& component);
    void Compact();
    // `hook` is the component's bit for the pass's hook (Component::Empty...).
    template <class F> void ForEachLiveStarted(uint8_t hook, F&& f);

    // The phase that ran since the last mark was `phase`.
    void EndPhase(FramePhase phase) {
        if (_phaseTiming) AccountPhase(phase);
    }
    void AccountPhase(FramePhase phase);

    static void CallAwake(Component& c);
    static void CallEnable(Component& c);
    static void CallDisable(Component& c);

    Engine* _previous = nullptr;
    TimeState _time;
    std::unique_ptr<SceneManager> _scenes;
    RoutineScheduler _routines{_time};
    InvokeScheduler _invokes;
    ApplicationState _app;
    std::vector<EngineSystem*> _systems;
    std::vector<std::unique_ptr<EngineSystem>> _ownedSystems;

    std::vector<std::unique_ptr<GameObject>> _objects;
    // Objects already gone for the game (no Ref reaches them, no system
    // lists them, OnDisable and OnDestroy done) whose memory waits: a level
    // of a thousand objects freed in one frame is a frame of its own.
    std::vector<std::unique_ptr<GameObject>> _graveyard;
    size_t _graveyardNext = 0; // the first not yet freed
    std::vector<Component*> _components; // every attached component, null once freed
    // Beside each entry of _components: the per-frame hooks it may still
    // have (the Component::Empty... bits of those it may not are clear).
    std::vector<uint8_t> _componentHooks;
    std::vector<Ref<Component>> _startQueue;

    struct PendingDestroy {
        Ref<Object> target;
        double due; // game time; 0 = end of this frame
    };
    std::vector<PendingDestroy> _destroyQueue;
    std::vector<std::vector<GameObject*>> _buildStack;
    bool _componentsDirty = false;

    bool _phaseTiming = false;
    FramePhaseTimes _phaseTimes;
    std::chrono::steady_clock::time_point _phaseMark;
};

// Shorthands on the current engine.
void Destroy(GameObject& object, float delaySeconds = 0);
void Destroy(Component& component, float delaySeconds = 0);
void DontDestroyOnLoad(GameObject& object);

// Opens a build on the current engine; commits unless aborted or Commit()ed.
class ObjectBuildScope {
public:
    ObjectBuildScope();
    ~ObjectBuildScope();
    ObjectBuildScope(const ObjectBuildScope&) = delete;
    ObjectBuildScope& operator=(const ObjectBuildScope&) = delete;
    void Commit();
    void Abort();

private:
    bool _open = true;
};

} // namespace wf
