/*
 * Gives a component its enabled state and passes its delayed calls and routines to the current
 * engine's schedulers. SetEnabled stores the flag first, then lets Engine::CallEnable or
 * CallDisable decide whether a hook is due. Invokes and routines are registered with the component
 * as owner, which is how the engine can cancel them when it is destroyed.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace wf {

Component::~Component() {
    // A lookup kept on the object may point here.
    if (_gameObject) _gameObject->ForgetLookups();
}

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }

bool Component::IsActiveAndEnabled() const { return _enabled && _gameObject && _gameObject->IsActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // During a build only the flag changes; CommitBuild reads it later and calls OnEnable if it is
    // still set.
    if (!_gameObject || _gameObject->_building || _destroyed) return;
    if (enabled) {
        if (_gameObject->IsActiveInHierarchy()) Engine::CallEnable(*this);
    } else {
        Engine::CallDisable(*this);
    }
}

void Component::Invoke(std::string_view method, float delaySeconds) {
    Engine& e = Engine::Current();
    // The due time is absolute game time: at time 10 a delay of 2.5 falls due at 12.5, and a
    // negative delay counts as 0. The last argument, 0, means no repeat.
    e.GetInvokes().Schedule(*this, method, e.GetTime().time + std::max(0.0f, delaySeconds), 0);
}

void Component::InvokeRepeating(std::string_view method, float delaySeconds, float repeatRate) {
    Engine& e = Engine::Current();
    e.GetInvokes().Schedule(*this, method, e.GetTime().time + std::max(0.0f, delaySeconds), std::max(0.0f, repeatRate));
}

void Component::CancelInvoke(std::string_view method) { Engine::Current().GetInvokes().Cancel(*this, method); }
void Component::CancelInvoke() { Engine::Current().GetInvokes().CancelAll(*this); }
bool Component::IsInvoking(std::string_view method) const { return Engine::Current().GetInvokes().IsInvoking(*this, method); }
bool Component::IsInvoking() const { return Engine::Current().GetInvokes().IsInvoking(*this); }

RoutineHandle Component::StartRoutine(Routine routine, std::string_view name) {
    // Only the object must be active; a disabled component may still start a routine. On refusal
    // the routine is dropped and the caller gets an empty handle.
    if (!_gameObject || !_gameObject->IsActiveInHierarchy() || _destroyed) {
        Log::Warning("routine '", name, "' not started: ", _gameObject ? _gameObject->GetName() : std::string("?"),
                     " is inactive");
        return {};
    }
    return Engine::Current().GetRoutines().Start(*this, std::move(routine), name);
}

void Component::StopRoutine(RoutineHandle handle) { Engine::Current().GetRoutines().Stop(handle); }
void Component::StopRoutine(std::string_view name) { Engine::Current().GetRoutines().Stop(*this, name); }
void Component::StopAllRoutines() { Engine::Current().GetRoutines().StopAll(*this); }
bool Component::IsRoutineRunning(RoutineHandle handle) const { return Engine::Current().GetRoutines().IsRunning(handle); }

} // namespace wf
