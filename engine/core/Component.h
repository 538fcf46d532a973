#pragma once
// A unit of behaviour on a game object. The engine calls the lifecycle hooks in
// the frame order of the design (Awake when created, OnEnable, Start before
// the first Update, FixedUpdate / Update / LateUpdate while active and enabled,
// OnDisable, OnDestroy). A component reaches others through interfaces on the
// objects it touches, designer-set references, a manager's Instance or the
// event bus.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace wf {

class GameObject;
class Transform;
class Collision; // defined by the physics module
class Collider;  // defined by the physics module

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Delayed calls of this component's own operation, by its registered name,
    // in game time (slowed by the time scale). A repeatRate above 0 repeats.
    void Invoke(std::string_view method, float delaySeconds);
    void InvokeRepeating(std::string_view method, float delaySeconds, float repeatRate);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;

    // Routines run until they finish, are stopped, their component is
    // destroyed or its object is deactivated.
    RoutineHandle StartRoutine(Routine routine, std::string_view name = {});
    void StopRoutine(RoutineHandle handle);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Lifecycle hooks. The three per-frame ones note, here, that a type left
    // them alone: the engine's passes then skip this component without
    // touching it again (most components, every ragdoll part's among them,
    // have none). An override therefore never calls these.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { _emptyHooks |= EmptyFixedUpdate; }
    virtual void Update() { _emptyHooks |= EmptyUpdate; }
    virtual void LateUpdate() { _emptyHooks |= EmptyLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnAnimatorIK(int /*layer*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Work done ahead of time: called (through Engine::PrepareAhead) on the
    // components of a tree built inactive for later use, such as the next
    // level built during a win, never after Awake. What it builds is then
    // ready when the tree wakes; Awake must still do that work when nothing
    // prepared the component.
    virtual void PrepareAhead() {}

    bool HasAwoken() const { return _awoken; }
    bool HasStarted() const { return _started; }

private:
    friend class GameObject;
    friend class Engine;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _preparedAhead = false;
    bool _started = false;
    bool _startQueued = false;
    // OnEnable has been called without its matching OnDisable.
    bool _live = false;
    bool _destroyed = false;
    // Position in the engine's component table.
    size_t _slot = 0;
    // The per-frame hooks found to be the ones above (bits below).
    uint8_t _emptyHooks = 0;
    static constexpr uint8_t EmptyFixedUpdate = 1, EmptyUpdate = 2, EmptyLateUpdate = 4;
};

// Behaviour and Component are one type: every component here can be enabled
// and disabled, so there is no separate enable-able base.
using Behaviour = Component;

} // namespace wf
