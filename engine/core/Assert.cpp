#include "engine/core/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace wf {
namespace {

void DefaultHandler(const char* expression, const std::string& message, const char* file, int line) {
    std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", expression, message.c_str(), file, line);
}

std::atomic<AssertHandler> gHandler{&DefaultHandler};

} // namespace

AssertHandler SetAssertHandler(AssertHandler handler) { return gHandler.exchange(handler ? handler : &DefaultHandler); }

void AssertFailed(const char* expression, const std::string& message, const char* file, int line) {
    gHandler.load()(expression, message, file, line);
    // A handler that returns (rather than throwing) still must not let the
    // broken invariant run on.
    std::abort();
}

} // namespace wf
