/*
 * Owns the game objects, keeps a flat table of their components and drives both through each
 * frame. Tick advances the clocks, then runs fixed steps, updates, invokes, routines, systems and
 * rendering, and leaves queued destruction to the end. Hooks may create or destroy things while a
 * loop is running, so loops hold Refs, use indexes or work on a swapped-out copy of a queue.
 * Destruction goes in stages: hooks first, then life tokens are killed so that Refs read as null,
 * and the memory of whole objects is released later from a graveyard.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace wf {
namespace {

// The engine made last and not yet ended; each engine remembers the one before it in _previous, so
// they nest like a stack.
Engine* gCurrent = nullptr;

// A new component may have any of the per-frame hooks.
constexpr uint8_t AllHooks = 0xff;

// Collects a subtree, parents before children.
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    // Depth first: a root A with children B and D, where B has a child C, gives A, B, C, D.
    // FreeObjectTree relies on this order when it walks the list backwards.
    out.push_back(&root);
    for (Transform* child : root.GetTransform().GetChildren()) CollectTree(child->GetGameObject(), out);
}

} // namespace

Engine::Engine() {
    _previous = gCurrent;
    // Set before the scene manager is made, so that Current() already answers with this engine
    // during its construction.
    gCurrent = this;
    MainThread::Adopt();
    _scenes = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    // Let components unhook from process-wide things (event bus, services)
    // as they would when the app quits: disable everything, then destroy.
    std::vector<GameObject*> roots;
    for (auto& o : _objects)
        if (!o->GetTransform().GetParent()) roots.push_back(o.get());
    for (GameObject* root : roots) {
        std::vector<GameObject*> tree;
        CollectTree(*root, tree);
        for (GameObject* go : tree)
            for (auto& c : go->_components) CallDisable(*c);
    }
    // Destroying only moves objects to the graveyard, so it is emptied completely below while the
    // systems and scenes still exist.
    for (GameObject* root : roots) DestroyNow(*root);
    // Before the systems: a component's destructor may still reach one.
    FreeGraveyard(_graveyard.size());
    MainThread::Drain();
    _systems.clear();
    while (!_ownedSystems.empty()) _ownedSystems.pop_back(); // last made, first gone
    _scenes.reset();
    // Engines end in the reverse order they were made; one ended out of turn
    // leaves the current one current.
    if (gCurrent == this) gCurrent = _previous;
}

Engine& Engine::Current() {
    WF_ASSERT(gCurrent, "no engine: create a wf::Engine first");
    return *gCurrent;
}

Engine* Engine::TryCurrent() { return gCurrent; }

void Engine::AddSystem(EngineSystem& system) {
    // Adding a system twice has no effect, so its hooks run once per phase. Systems are called in
    // the order they were added.
    if (std::find(_systems.begin(), _systems.end(), &system) == _systems.end()) _systems.push_back(&system);
}

void Engine::RemoveSystem(EngineSystem& system) { std::erase(_systems, &system); }

// ---- objects -------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, Scene* scene) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& ref = *object;
    ref._scene = scene ? scene : &_scenes->GetActiveScene();
    // The slot must equal the object's index in _objects; FreeObjectTree uses it to find the entry
    // without a search.
    ref._slot = _objects.size();
    _objects.push_back(std::move(object));
    // Inside a build the object is only recorded with the innermost scope. Its components get no
    // Awake or OnEnable until the outermost commit.
    if (!_buildStack.empty()) {
        ref._building = true;
        _buildStack.back().push_back(&ref);
    }
    return ref;
}

void Engine::Register(Component& component) {
    // _components and _componentHooks are parallel: the same slot must mean the same component in
    // both, so they grow and shrink together.
    component._slot = _components.size();
    _components.push_back(&component);
    _componentHooks.push_back(AllHooks);
}

void Engine::QueueStart(Component& c) {
    // Start happens once in a component's life, and the second flag keeps one that is enabled,
    // disabled and enabled again before its Start from being queued twice.
    if (c._started || c._startQueued) return;
    c._startQueued = true;
    _startQueue.emplace_back(&c);
}

void Engine::CallAwake(Component& c) {
    if (c._awoken || c._destroyed) return;
    // Marked before the call, so that an Awake which leads back here does not run a second time.
    c._awoken = true;
    c.Awake();
}

void Engine::PrepareAhead(GameObject& root) {
    // In passes: what one component builds ahead (a puppet's renderer) may
    // have work of its own to do ahead.
    for (int pass = 0; pass < 8; ++pass) {
        std::vector<Ref<Component>> targets;
        for (Component* c : root.GetComponentsInChildren<Component>(true))
            if (!c->_awoken && !c->_destroyed && !c->_preparedAhead) targets.emplace_back(c);
        // Ends as soon as a pass finds nothing new. If A builds B, the first pass prepares A, the
        // second B, and the third finds no targets and returns. The limit of 8 stops a chain that
        // keeps building.
        if (targets.empty()) return;
        for (auto& ref : targets)
            if (Component* c = ref.Get(); c && !c->_awoken) {
                c->_preparedAhead = true;
                c->PrepareAhead();
            }
    }
}

void Engine::CallEnable(Component& c) {
    // Whether the object is active is not tested here; callers check that first. A component that
    // has not awoken is passed over, since OnEnable must not come before Awake.
    if (c._live || !c._enabled || c._destroyed || !c._awoken) return;
    c._live = true;
    c.OnEnable();
    // OnEnable may have disabled its own component, and then no Start is queued.
    if (c._live) Engine::Current().QueueStart(c);
}

void Engine::CallDisable(Component& c) {
    if (!c._live) return;
    // Cleared before the hook, so each OnEnable is matched by one OnDisable even if the hook
    // disables the component again.
    c._live = false;
    c.OnDisable();
}

void Engine::RunPendingStarts() {
    // Start may create components that also want a Start before the next
    // Update; keep going until the queue stays empty.
    while (!_startQueue.empty()) {
        std::vector<Ref<Component>> batch;
        // Swapping leaves an empty queue for Starts requested during this batch, so the vector
        // being walked is never changed.
        batch.swap(_startQueue);
        for (Ref<Component>& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared even when the Start is then skipped. A component disabled before its Start
            // is passed over here, and the next CallEnable can queue it again.
            c->_startQueued = false;
            if (c->_started || !c->_live || c->_destroyed) continue;
            c->_started = true;
            c->Start();
        }
    }
}

void Engine::Destroy(GameObject& object, float delaySeconds) {
    if (object._destroyPending) return;
    if (delaySeconds > 0) {
        // A delayed request leaves _destroyPending unset, so a later immediate Destroy still takes
        // effect at the frame's end. The delay runs in game time, so it stretches when time is
        // slowed. When its turn comes, a target already gone is dropped.
        _destroyQueue.push_back({Ref<Object>(&object), _time.time + delaySeconds});
        return;
    }
    object._destroyPending = true;
    _destroyQueue.push_back({Ref<Object>(&object), 0});
}

void Engine::Destroy(Component& component, float delaySeconds) {
    if (component._destroyPending) return;
    if (delaySeconds > 0) {
        _destroyQueue.push_back({Ref<Object>(&component), _time.time + delaySeconds});
        return;
    }
    component._destroyPending = true;
    _destroyQueue.push_back({Ref<Object>(&component), 0});
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.GetTransform().GetRoot().GetGameObject();
    // Only the root's scene is changed, because DestroySceneObjects selects by roots and children
    // share their root's fate.
    root._scene = &_scenes->GetDontDestroyOnLoadScene();
}

void Engine::DestroySceneObjects(Scene& scene) {
    std::vector<GameObject*> roots;
    for (auto& o : _objects)
        if (!o->GetTransform().GetParent() && o->_scene == &scene) roots.push_back(o.get());
    // Disable all first so that no OnDestroy sees a neighbour still enabled.
    std::vector<Ref<GameObject>> alive(roots.begin(), roots.end());
    for (GameObject* root : roots) {
        std::vector<GameObject*> tree;
        CollectTree(*root, tree);
        for (GameObject* go : tree)
            for (auto& c : go->_components) CallDisable(*c);
    }
    // Refs, because the hooks of one root may already have destroyed another.
    for (auto& ref : alive)
        if (GameObject* go = ref.Get()) DestroyNow(*go);
}

void Engine::DestroyNow(GameObject& root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
    // Marks the whole tree first, so a hook that calls Destroy on any of these objects is ignored
    // instead of queueing them again.
    for (GameObject* go : tree) go->_destroyPending = true;
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnTreeDestroying(tree.size());
    // OnDisable for the whole tree before any OnDestroy.
    for (auto& ref : refs)
        if (GameObject* go = ref.Get())
            for (size_t i = 0; i < go->_components.size(); ++i) CallDisable(*go->_components[i]);
    for (auto& ref : refs) {
        GameObject* go = ref.Get();
        if (!go) continue;
        for (size_t i = 0; i < go->_components.size(); ++i) {
            Component& c = *go->_components[i];
            if (c._destroyed) continue;
            // Set before OnDestroy, so StartRoutine refuses new routines from here on and a nested
            // pass does not call the hook twice. Routines and invokes stop first, so none is left
            // to run on a destroyed component.
            c._destroyed = true;
            _routines.StopAll(c);
            _invokes.CancelAll(c);
            if (c._awoken) c.OnDestroy();
        }
    }
    // Empty if the hooks have already freed the root. The systems still get OnTreeDestroyed, to
    // match OnTreeDestroying.
    if (GameObject* r = refs.front().Get()) FreeObjectTree(*r);
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnTreeDestroyed();
}

// Takes a tree out of the engine without calling lifecycle hooks; those are the caller's business.
// The objects stay in memory in the graveyard, but Refs to them no longer resolve.
void Engine::FreeObjectTree(GameObject& root) {
    if (Transform* parent = root._transform._parent) {
        parent->RemoveChild(&root._transform);
        root._transform._parent = nullptr;
    }
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // Backwards, so that children enter the graveyard before their parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* go = *it;
        for (auto& c : go->_components) {
            c->KillLifeToken();
            // The entry is emptied, not erased, so the index of a pass in progress stays valid;
            // Compact closes the gaps later.
            _components[c->_slot] = nullptr;
        }
        _componentsDirty = true;
        go->KillLifeToken();
        go->_transform.KillLifeToken();
        // The children may be released frames before this object, so the list must not keep
        // pointing at them.
        go->_transform._children.clear();
        const size_t slot = go->_slot;
        WF_ASSERT(slot < _objects.size() && _objects[slot].get() == go, "object table out of step");
        // Removes in constant time by swapping with the last entry. With five objects and slot 1
        // leaving, the object from slot 4 moves to 1 and its _slot is corrected. The order of
        // _objects is therefore not creation order.
        if (slot != _objects.size() - 1) {
            std::swap(_objects[slot], _objects.back());
            _objects[slot]->_slot = slot;
        }
        _graveyard.push_back(std::move(_objects.back()));
        _objects.pop_back();
    }
}

// Spreads the cost of releasing a large tree over several frames, with _graveyardNext marking how
// far it has got. With 250 dead objects and a limit of 100, three calls free 100, 100 and 50, and
// the last also resets the list.
void Engine::FreeGraveyard(size_t most) {
    // In the order they went: children before their parents.
    for (; most > 0 && _graveyardNext < _graveyard.size(); --most) _graveyard[_graveyardNext++].reset();
    if (_graveyardNext == _graveyard.size()) {
        _graveyard.clear();
        _graveyardNext = 0;
    }
}

// Destroys one component while its object lives on. Unlike a whole object it skips the graveyard:
// erasing its owning pointer runs the destructor here.
void Engine::FreeComponent(Component& c) {
    CallDisable(c);
    if (!c._destroyed) {
        c._destroyed = true;
        _routines.StopAll(c);
        _invokes.CancelAll(c);
        if (c._awoken) c.OnDestroy();
    }
    GameObject& go = *c._gameObject;
    c.KillLifeToken();
    _components[c._slot] = nullptr;
    _componentsDirty = true;
    auto it = std::find_if(go._components.begin(), go._components.end(), [&](auto& p) { return p.get() == &c; });
    if (it != go._components.end()) go._components.erase(it);
}

void Engine::ProcessDestroys() {
    // Destruction may destroy more (OnDestroy of one object destroying
    // another); carry on until nothing is due.
    for (int guard = 0; guard < 64; ++guard) {
        // Sorts the queue into requests due now and those still waiting, dropping targets that are
        // gone. The waiting ones go back before any hook runs, so new requests join them and are
        // picked up by the next round.
        std::vector<Ref<Object>> due;
        std::vector<PendingDestroy> later;
        for (PendingDestroy& p : _destroyQueue) {
            if (!p.target) continue;
            if (p.due <= _time.time) due.push_back(p.target);
            else later.push_back(p);
        }
        _destroyQueue.swap(later);
        if (due.empty()) return;
        for (Ref<Object>& ref : due) {
            Object* target = ref.Get();
            // An earlier entry of this batch may have taken this target along, as when a parent
            // and its child were both queued.
            if (!target) continue;
            if (auto* go = dynamic_cast<GameObject*>(target)) DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(target)) FreeComponent(*c);
        }
    }
    Log::Error("destruction kept scheduling more destruction; the rest waits for the next frame");
}

// Closes the gaps left by destroyed components and keeps the order of the rest. Slots A, empty, B,
// empty, C become A, B, C, so B moves from 2 to 1 and C from 4 to 2. Positions change, so it must
// not run during a pass over the table.
void Engine::Compact() {
    if (!_componentsDirty) return;
    size_t kept = 0;
    for (size_t i = 0; i < _components.size(); ++i) {
        if (!_components[i]) continue;
        _components[kept] = _components[i];
        _componentHooks[kept] = _componentHooks[i];
        _components[kept]->_slot = kept;
        ++kept;
    }
    _components.resize(kept);
    _componentHooks.resize(kept);
    _componentsDirty = false;
}

// ---- builds ----------------------------------------------------------------

void Engine::BeginBuild() { _buildStack.emplace_back(); }

void Engine::CommitBuild() {
    WF_ASSERT(!_buildStack.empty(), "CommitBuild without BeginBuild");
    std::vector<GameObject*> built = std::move(_buildStack.back());
    _buildStack.pop_back();
    if (!_buildStack.empty()) {
        // Still inside an outer build: the outer commit wakes them.
        auto& outer = _buildStack.back();
        outer.insert(outer.end(), built.begin(), built.end());
        return;
    }
    std::vector<Ref<GameObject>> refs(built.begin(), built.end());
    // Cleared on every object before the first Awake, so a hook that enables a component on
    // another new object has its normal effect.
    for (GameObject* go : built) go->_building = false;
    for (auto& ref : refs) {
        GameObject* go = ref.Get();
        if (!go || !go->_activeInHierarchy) continue;
        // Each component gets Awake and then OnEnable before the next one's turn, in the order the
        // objects were created. An Awake therefore cannot count on later components having awoken.
        // The index is checked against the current size because Awake may add components.
        for (size_t i = 0; i < go->_components.size(); ++i) {
            Component& c = *go->_components[i];
            CallAwake(c);
            // Asked again because Awake may have deactivated the object.
            if (go->_activeInHierarchy) CallEnable(c);
        }
    }
}

void Engine::AbortBuild() {
    WF_ASSERT(!_buildStack.empty(), "AbortBuild without BeginBuild");
    std::vector<GameObject*> built = std::move(_buildStack.back());
    _buildStack.pop_back();
    std::vector<Ref<GameObject>> refs(built.begin(), built.end());
    // Freeing a top object also kills the tokens of its descendants, so their Refs come back null
    // later in this loop.
    for (auto& ref : refs) {
        GameObject* go = ref.Get();
        if (!go) continue;
        // Free whole trees from their top-most built object.
        Transform* parent = go->_transform.GetParent();
        if (parent && parent->GetGameObject()._building) continue;
        FreeObjectTree(*go);
    }
}

// ---- frame -------------------------------------------------------------------

template <class F> void Engine::ForEachLiveStarted(uint8_t hook, F&& f) {
    // Components added during the pass wait for their Start; index access
    // keeps the pass safe when the list grows. A component whose hook is
    // the base's empty one says so the first time it is called, and is
    // skipped from then on by its entry beside the table alone: of the
    // thousands of a level of puppets, a few dozen have anything to do.
    const size_t n = _components.size();
    for (size_t i = 0; i < n && i < _components.size(); ++i) {
        // A pass touches each component it calls, each in an allocation of
        // its own: ask for the next of those a few places on (a hint; a
        // null one is harmless).
        if (i + 8 < _components.size() && (_componentHooks[i + 8] & hook)) __builtin_prefetch(_components[i + 8]);
        // Read from the compact side table, so a component without this hook is rejected without
        // loading its memory.
        if (!(_componentHooks[i] & hook)) continue;
        Component* c = _components[i];
        if (!c || !c->_live || !c->_started || c->_destroyed) continue;
        // A type without its own Update runs the base one, which sets bit 2 in _emptyHooks. The
        // entry then drops from 0xff to 0xfd, and later Update passes stop at the check above,
        // while the other two hooks are still tried.
        f(*c);
        // Destruction waits for the frame's end, so c is still there.
        if (c->_emptyHooks & hook) _componentHooks[i] &= static_cast<uint8_t>(~hook);
    }
}

void Engine::RunFixedSteps() {
    int steps = 0;
    // Catches up with game time in equal steps and carries the remainder over. From 0 with a step
    // of 0.02 and time at 0.05, it runs at 0.02 and 0.04 and leaves 0.01 for the next frame, given
    // a TimeEpsilon below 0.01. The tolerance keeps rounding from delaying a step that is just
    // due. It relies on fixedDeltaTime being above 0.
    while (_time.fixedTime + _time.fixedDeltaTime <= _time.time + TimeEpsilon) {
        _time.fixedTime += _time.fixedDeltaTime;
        _time.inFixedStep = true;
        // Repeated in each step, so a component enabled during one step gets its Start before its
        // first FixedUpdate in the next.
        RunPendingStarts();
        ForEachLiveStarted(Component::EmptyFixedUpdate, [](Component& c) { c.FixedUpdate(); });
        EndPhase(FramePhase::FixedUpdate);
        for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFixedStep(_time.fixedDeltaTime);
        EndPhase(FramePhase::FixedStep);
        if (_phaseTiming) ++_phaseTimes.fixedSteps;
        _time.inFixedStep = false;
        ++steps;
    }
    (void)steps;
}

void Engine::SetPhaseTiming(bool on) {
    // Starts the clock afresh, so the time spent with timing off is not charged to the first
    // phase.
    if (on && !_phaseTiming) _phaseMark = std::chrono::steady_clock::now();
    _phaseTiming = on;
}

// Charges everything since the previous mark to this phase, then moves the mark, so consecutive
// phases leave no gap between them.
void Engine::AccountPhase(FramePhase phase) {
    const auto now = std::chrono::steady_clock::now();
    _phaseTimes.seconds[static_cast<size_t>(phase)] += std::chrono::duration<double>(now - _phaseMark).count();
    _phaseMark = now;
}

void Engine::Tick(float realDelta) {
    if (_phaseTiming) _phaseMark = std::chrono::steady_clock::now();
    // Written as a negation so that NaN, which fails every comparison, becomes 0 along with
    // negative values.
    if (!(realDelta >= 0)) realDelta = 0;
    _time.frameCount++;
    _time.unscaledDeltaTime = realDelta;
    _time.unscaledTime += realDelta;
    // The frame is capped before it is scaled: 0.5 s with a maximum of 0.1 and a scale of 0.5
    // advances game time by 0.05, while unscaledTime gets the full 0.5. The cap also limits how
    // many fixed steps a long stall can cause.
    const float scaled = std::min(realDelta, _time.maximumDeltaTime) * std::max(0.0f, _time.timeScale);
    _time.deltaTime = scaled;
    _time.time += scaled;

    MainThread::Drain();
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFrameStart();
    _scenes->ProcessPending();
    EndPhase(FramePhase::FrameStart);

    RunFixedSteps();

    // Needed even after the fixed steps, which may not have run this frame or may have enabled
    // more components.
    RunPendingStarts();
    ForEachLiveStarted(Component::EmptyUpdate, [](Component& c) { c.Update(); });
    EndPhase(FramePhase::Update);
    _invokes.Run(_time.time);
    _routines.Run(RoutineScheduler::Pass::AfterUpdate);
    EndPhase(FramePhase::Routines);
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnTweens();
    EndPhase(FramePhase::Tweens);
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnAnimation();
    EndPhase(FramePhase::Animation);
    ForEachLiveStarted(Component::EmptyLateUpdate, [](Component& c) { c.LateUpdate(); });
    EndPhase(FramePhase::LateUpdate);
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnRender();
    EndPhase(FramePhase::Render);
    _routines.Run(RoutineScheduler::Pass::EndOfFrame);
    // Comes after the last hooks and routines of the frame, so a queued object stays usable until
    // then. Compact follows later, when no pass is walking the table.
    ProcessDestroys();
    FreeGraveyard(FreedPerFrame);
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFrameEnd();
    Compact();
    EndPhase(FramePhase::FrameEnd);
    if (_phaseTiming) ++_phaseTimes.frames;
}

void Engine::SetFocus(bool focused) {
    if (_app.focused == focused) return;
    // Stored before the callbacks, so IsFocused already gives the new answer inside them. The
    // targets are gathered first because a callback may add or destroy components.
    _app.focused = focused;
    std::vector<Ref<Component>> targets;
    for (Component* c : _components)
        if (c && c->_live) targets.emplace_back(c);
    for (auto& ref : targets)
        if (Component* c = ref.Get()) c->OnApplicationFocus(focused);
}

void Engine::SetPaused(bool paused) {
    if (_app.paused == paused) return;
    _app.paused = paused;
    std::vector<Ref<Component>> targets;
    for (Component* c : _components)
        if (c && c->_live) targets.emplace_back(c);
    for (auto& ref : targets)
        if (Component* c = ref.Get()) c->OnApplicationPause(paused);
}

// ---- shorthands ----------------------------------------------------------------

void Destroy(GameObject& object, float delaySeconds) { Engine::Current().Destroy(object, delaySeconds); }
void Destroy(Component& component, float delaySeconds) { Engine::Current().Destroy(component, delaySeconds); }
void DontDestroyOnLoad(GameObject& object) { Engine::Current().DontDestroyOnLoad(object); }

// Opens a build that the scope's end commits unless Commit or Abort came first. Scopes share one
// stack in the engine, so they must close in the reverse order they were opened.
ObjectBuildScope::ObjectBuildScope() { Engine::Current().BeginBuild(); }
ObjectBuildScope::~ObjectBuildScope() {
    if (_open) Engine::Current().CommitBuild();
}
void ObjectBuildScope::Commit() {
    if (!_open) return;
    // Closed before the engine is called, so the destructor does not commit a second time.
    _open = false;
    Engine::Current().CommitBuild();
}
void ObjectBuildScope::Abort() {
    if (!_open) return;
    _open = false;
    Engine::Current().AbortBuild();
}

} // namespace wf
