/*
 * Checks that a callable kept inside a fixed-size object can be called, moved, replaced and reset,
 * and that its capture is destroyed exactly once. The use count of a captured shared_ptr shows
 * after each step how many copies of the capture are alive. A function that is empty, moved from
 * or reset tests false.
 */
#include "engine/tween/InlineFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace wf {
namespace {

static_assert(sizeof(InlineFunction<void()>) == 64, "a callback is one cache line");

TEST(InlineFunction, CallsWithArgumentsAndResult) {
    int base = 10;
    InlineFunction<int(int, int)> add = [&base](int a, int b) { return base + a + b; };
    ASSERT_TRUE(add);
    EXPECT_EQ(add(1, 2), 13);
    InlineFunction<int(int, int)> empty;
    EXPECT_FALSE(empty);
}

TEST(InlineFunction, MovesAndDestroysItsCaptureOnce) {
    auto counter = std::make_shared<int>(0);
    {
        InlineFunction<int()> a = [counter] { return ++*counter; };
        // One reference is the local and one is the capture. The count must still be 2 after the
        // move; 3 would mean that the source kept its copy.
        EXPECT_EQ(counter.use_count(), 2);
        InlineFunction<int()> b = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(counter.use_count(), 2);
        EXPECT_EQ(b(), 1);
        InlineFunction<int()> c;
        c = std::move(b);
        EXPECT_EQ(c(), 2);
        // Assigning over a full function has to destroy the old capture at once, so the count
        // falls to 1 before the scope ends.
        c = [] { return 0; }; // the shared capture goes here
        EXPECT_EQ(counter.use_count(), 1);
    }
    EXPECT_EQ(counter.use_count(), 1);
}

TEST(InlineFunction, KeepsAStringCaptureAcrossMoves) {
    // A string this long owns heap memory, so a move that only copied bytes and then destroyed
    // both sides would free it twice.
    std::string text = "a string longer than the small-string buffer of the library";
    InlineFunction<size_t()> f = [text] { return text.size(); };
    InlineFunction<size_t()> g = std::move(f);
    EXPECT_EQ(g(), text.size());
    g.Reset();
    EXPECT_FALSE(g);
}

TEST(InlineFunction, MutableCallablesKeepTheirState) {
    // The counter lives in the stored callable, so it must be called in place; calling a copy
    // would give 1 each time.
    InlineFunction<int()> next = [n = 0]() mutable { return ++n; };
    next();
    EXPECT_EQ(next(), 2);
}

} // namespace
} // namespace wf
