#pragma once
// Runs the routines of all components. Routines resume after Update (frame,
// scaled and real waits) or at the end of the frame. A routine stopped while it
// runs is destroyed only once it has suspended again.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace wf {

class Component;
struct TimeState;

class RoutineScheduler {
public:
    enum class Pass { AfterUpdate, EndOfFrame };

    explicit RoutineScheduler(const TimeState& time) : _time(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine, std::string_view name);
    void Stop(RoutineHandle handle);
    void Stop(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;

    void Run(Pass pass);
    bool InEndOfFramePass() const { return _inEndPass; }

private:
    struct Entry {
        uint64_t id = 0;
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        std::string name;
        Routine::Handle root;
        bool stopped = false;
        bool running = false;
    };
    bool Ready(const Routine::promise_type& p, Pass pass) const;
    // Resumes the deepest routine of the chain while it can go on at once.
    void Advance(size_t index);
    void Sweep();
    static void DestroyChain(Routine::Handle root);

    const TimeState& _time;
    std::vector<Entry> _entries;
    uint64_t _nextId = 1;
    bool _inEndPass = false;
    int _depth = 0;
};

} // namespace wf
