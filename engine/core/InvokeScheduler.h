#pragma once
// Delayed calls of a component's operation by name, on game time. Calls due in
// the same frame run in the order they fall due (then the order they were
// asked for). The operation is found by name through the type registry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace wf {

class Component;

// Calls `method` on `target`; returns false and fills `error` when the type
// has no such operation. Installed by the reflection module.
using MethodInvoker = bool (*)(Component& target, std::string_view method, std::string& error);

class InvokeScheduler {
public:
    static void SetMethodInvoker(MethodInvoker invoker);
    static MethodInvoker GetMethodInvoker();

    void Schedule(Component& target, std::string_view method, double due, float repeatRate);
    void Cancel(const Component& target, std::string_view method);
    void CancelAll(const Component& target);
    bool IsInvoking(const Component& target, std::string_view method) const;
    bool IsInvoking(const Component& target) const;
    // Runs every call due at `now` (game time).
    void Run(double now);

private:
    struct Entry {
        uint64_t order;
        Ref<Component> target;
        const Component* key;
        std::string method;
        double due;
        float repeatRate;
        bool cancelled;
    };
    std::vector<Entry> _entries;
    uint64_t _nextOrder = 1;
};

} // namespace wf
