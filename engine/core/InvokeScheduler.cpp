/*
 * Keeps a list of named calls, each with a due time, and makes them through one process-wide
 * invoker function. Schedule appends and the Cancel methods only flag; entries leave the list at
 * the start of a later Run. Run first copies what is due, then makes the calls, so called code may
 * add or flag entries meanwhile.
 */
#include "engine/core/InvokeScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace wf {
namespace {

MethodInvoker gInvoker = nullptr;

} // namespace

void InvokeScheduler::SetMethodInvoker(MethodInvoker invoker) { gInvoker = invoker; }
MethodInvoker InvokeScheduler::GetMethodInvoker() { return gInvoker; }

// A call scheduled from inside Run lands after the snapshot, so even an entry already due waits
// for the next Run.
void InvokeScheduler::Schedule(Component& target, std::string_view method, double due, float repeatRate) {
    _entries.push_back({_nextOrder++, Ref<Component>(&target), &target, std::string(method), due, repeatRate, false});
}

void InvokeScheduler::Cancel(const Component& target, std::string_view method) {
    for (Entry& e : _entries)
        if (e.key == &target && e.method == method) e.cancelled = true;
}

void InvokeScheduler::CancelAll(const Component& target) {
    for (Entry& e : _entries)
        if (e.key == &target) e.cancelled = true;
}

bool InvokeScheduler::IsInvoking(const Component& target, std::string_view method) const {
    return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) {
        // The key is a bare address that a later component could reuse, so the entry's own target
        // must still be alive too.
        return !e.cancelled && e.key == &target && e.method == method && e.target;
    });
}

bool InvokeScheduler::IsInvoking(const Component& target) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry& e) { return !e.cancelled && e.key == &target && e.target; });
}

void InvokeScheduler::Run(double now) {
    std::erase_if(_entries, [](const Entry& e) { return e.cancelled || !e.target; });
    std::vector<size_t> due;
    for (size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].due <= now + TimeEpsilon) due.push_back(i);
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        // Equal due times fall back to the order number, since std::sort does not keep equal
        // elements in place.
        if (_entries[a].due != _entries[b].due) return _entries[a].due < _entries[b].due;
        return _entries[a].order < _entries[b].order;
    });
    // Calls may schedule or cancel more; work on a snapshot of what is due.
    struct Call {
        uint64_t order;
        Ref<Component> target;
        std::string method;
    };
    std::vector<Call> calls;
    for (size_t i : due) {
        Entry& e = _entries[i];
        calls.push_back({e.order, e.target, e.method});
        // The next due time counts from the old one, not from now, so late frames cause no drift:
        // due 1.0 at rate 0.5, run at 1.2, is next due at 1.5. One Run makes at most one call per
        // entry.
        if (e.repeatRate > 0) e.due += e.repeatRate;
        else e.cancelled = true;
    }
    for (Call& call : calls) {
        // Cancelled by an earlier call of this same frame?
        auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.order == call.order; });
        if (it != _entries.end() && it->cancelled && it->repeatRate > 0) continue;
        // An earlier call may have destroyed the target; the Ref then reads null.
        Component* target = call.target.Get();
        if (!target) continue;
        if (!gInvoker) {
            Log::Error("Invoke '", call.method, "' on ", target->GetGameObject().GetName(),
                       ": no type registry is installed to find operations by name");
            continue;
        }
        std::string error;
        if (!gInvoker(*target, call.method, error))
            Log::Error("Invoke '", call.method, "' on ", target->GetGameObject().GetName(), ": ", error);
    }
}

} // namespace wf
