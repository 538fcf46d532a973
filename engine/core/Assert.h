#pragma once
// Broken internal invariants (never bad outside data, which is logged and
// survived) stop here. Tests install a handler that throws, to check that an
// invariant is guarded.
#include <string>

namespace wf {

using AssertHandler = void (*)(const char* expression, const std::string& message, const char* file, int line);

// Returns the previous handler. The default prints and aborts.
AssertHandler SetAssertHandler(AssertHandler handler);
[[noreturn]] void AssertFailed(const char* expression, const std::string& message, const char* file, int line);

} // namespace wf

#define WF_ASSERT(cond, msg)                                                                       \
    do {                                                                                           \
        if (!(cond)) ::wf::AssertFailed(#cond, (msg), __FILE__, __LINE__);                         \
    } while (false)
