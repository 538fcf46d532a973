/*
 * Drives chains of coroutines: each entry holds a root frame whose promise links to a nested
 * child, and only the deepest frame of a chain is resumed. Start adds an entry and advances it at
 * once; Run picks the entries due in one pass and hands them to Advance. Stopping only marks an
 * entry, and Sweep later removes it and destroys its frames. _depth counts the Run and Advance
 * calls on the stack; Sweep does nothing until it is zero, so indices stay valid while routine
 * code runs.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace wf {

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : _entries) DestroyChain(e.root);
}

void RoutineScheduler::DestroyChain(Routine::Handle root) {
    // Innermost first: a parent's frame owns nothing of its child's.
    std::vector<Routine::Handle> chain;
    // The links live in the promises, which die with their frames, so the whole chain is listed
    // before the first destroy.
    for (Routine::Handle h = root; h; h = h.promise().child) chain.push_back(h);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine, std::string_view name) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    Entry e;
    e.id = _nextId++;
    e.owner = Ref<Component>(&owner);
    // Only compared, never dereferenced: Stop and StopAll can still match by address when the
    // owner reference no longer resolves.
    e.ownerKey = &owner;
    e.name = std::string(name);
    e.root = h;
    _entries.push_back(std::move(e));
    // Taken before Advance, since a routine that starts another leaves the newer entry at the
    // back.
    const RoutineHandle handle{_entries.back().id};
    // Runs at once up to its first wait, as the caller expects.
    Advance(_entries.size() - 1);
    if (_depth == 0) Sweep();
    return handle;
}

bool RoutineScheduler::Ready(const Routine::promise_type& p, Pass pass) const {
    switch (p.wait) {
    case RoutineWait::None: return true;
    // Not released by a pass: Advance sets the parent's wait to None when its child ends.
    case RoutineWait::Child: return false;
    case RoutineWait::NextFrame: return pass == Pass::AfterUpdate && _time.frameCount > p.yieldFrame;
    case RoutineWait::Seconds:
        // The frame test makes even a wait that is already over last until a later frame. With
        // until at 2.0 the wait ends from 1.99999 on.
        return pass == Pass::AfterUpdate && _time.frameCount > p.yieldFrame && _time.time >= p.until - TimeEpsilon;
    case RoutineWait::RealSeconds:
        return pass == Pass::AfterUpdate && _time.frameCount > p.yieldFrame && _time.unscaledTime >= p.until - TimeEpsilon;
    case RoutineWait::EndOfFrame:
        // A wait begun in frame 10 is due in that frame's end pass, but with yieldedAtEnd set only
        // from frame 11, so one pass cannot serve it twice.
        return pass == Pass::EndOfFrame && (_time.frameCount > p.yieldFrame || !p.yieldedAtEnd);
    }
    return false;
}

void RoutineScheduler::Advance(size_t index) {
    // The entry may move while its code runs (routines started from inside
    // grow the vector): look it up by id after every resume.
    const uint64_t id = _entries[index].id;
    auto find = [&]() -> Entry* {
        if (index < _entries.size() && _entries[index].id == id) return &_entries[index];
        for (Entry& e : _entries)
            if (e.id == id) return &e;
        return nullptr;
    };
    // Above zero, a Stop called by the routine itself only marks the entry, as a frame must not be
    // destroyed while it executes.
    ++_depth;
    // A chain that never waits leaves after 1000 turns with its wait still None, so Ready lets it
    // go on in the next pass.
    for (int guard = 0; guard < 1000; ++guard) {
        Entry* e = find();
        if (!e || e->stopped || !e->owner) break;
        Routine::Handle leaf = e->root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        if (leaf.done()) {
            Routine::promise_type& p = leaf.promise();
            // A failure in a nested routine is not passed to its parent; the whole chain stops.
            if (p.error) {
                try {
                    std::rethrow_exception(p.error);
                } catch (const std::exception& ex) {
                    Log::Error("routine '", e->name, "' of ", e->owner->GetGameObject().GetName(), " failed: ", ex.what());
                } catch (...) {
                    Log::Error("routine '", e->name, "' of ", e->owner->GetGameObject().GetName(), " failed");
                }
                e->stopped = true;
                break;
            }
            if (leaf == e->root) {
                e->stopped = true;
                break;
            }
            // A nested routine ended: its caller goes on in the same pass.
            Routine::Handle parent = p.parent;
            // Clearing the child link makes the parent the new leaf, and None lets the next turn
            // resume it.
            leaf.destroy();
            parent.promise().child = {};
            parent.promise().wait = RoutineWait::None;
            continue;
        }
        if (leaf.promise().wait != RoutineWait::None) break;
        e->running = true;
        leaf.resume();
        // The resume may have moved the entries, so e can dangle and the flag is cleared through a
        // fresh look-up.
        if (Entry* again = find()) again->running = false;
    }
    --_depth;
}

void RoutineScheduler::Run(Pass pass) {
    _inEndPass = pass == Pass::EndOfFrame;
    ++_depth;
    // Routines started during the pass land beyond n; Start has already run them to their first
    // wait.
    const size_t n = _entries.size();
    for (size_t i = 0; i < n && i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (e.stopped) continue;
        if (!e.owner) {
            e.stopped = true;
            continue;
        }
        Routine::Handle leaf = e.root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        if (!Ready(leaf.promise(), pass)) continue;
        // Advance would break off at once if the old wait were still set.
        leaf.promise().wait = RoutineWait::None;
        Advance(i);
    }
    --_depth;
    _inEndPass = false;
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (_depth != 0) return;
    // Destroying a frame can run destructors of its locals, which may stop
    // other routines; collect first.
    std::vector<Routine::Handle> dead;
    auto keep = _entries.begin();
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->stopped && !it->running) {
            dead.push_back(it->root);
        } else {
            // Self-move would empty the name.
            if (keep != it) *keep = std::move(*it);
            ++keep;
        }
    }
    _entries.erase(keep, _entries.end());
    // The list is already compact here, so a Stop called from a destructor can sweep again without
    // meeting these entries.
    for (Routine::Handle h : dead) DestroyChain(h);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (Entry& e : _entries)
        if (e.id == handle.id) e.stopped = true;
    Sweep();
}

void RoutineScheduler::Stop(const Component& owner, std::string_view name) {
    for (Entry& e : _entries)
        if (e.ownerKey == &owner && e.name == name) e.stopped = true;
    Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (Entry& e : _entries)
        if (e.ownerKey == &owner) e.stopped = true;
    Sweep();
}

// True for a waiting routine too; false as soon as it is marked, even if its frames still exist.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const Entry& e : _entries)
        if (e.id == handle.id) return !e.stopped && e.owner;
    return false;
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.stopped; }));
}

} // namespace wf
