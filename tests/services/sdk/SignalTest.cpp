/*
 * Tests that disconnecting a slot is final, across threads and from within the slot itself. Atomic
 * flags hold one emission open in the first test so that Disconnect meets it midway.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "services/sdk/Signal.h"

namespace wf::test {
namespace {

TEST(Signal, ADisconnectedSlotIsNeverCalledAgainEvenFromAnotherThread) {
    Signal<int> signal;
    std::atomic<bool> inSlot{false}, release{false};
    std::atomic<int> calls{0};
    SignalConnection c = signal.Connect([&](int) {
        inSlot = true;
        while (!release) std::this_thread::yield();
        ++calls;
    });
    std::thread emitter([&] { signal.Emit(1); });
    while (!inSlot) std::this_thread::yield();
    // The delay gives Disconnect time to begin while the slot is still blocked. If it returned
    // without waiting, the count read next could still be 0 instead of 1.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    c.Disconnect(); // waits for the call in flight
    EXPECT_EQ(calls.load(), 1);
    emitter.join();
    releaser.join();
    signal.Emit(2);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(signal.ConnectionCount(), 0u);
}

TEST(Signal, ASlotMayDisconnectItselfAndAConnectionMayOutliveItsSignal) {
    SignalConnection self;
    int calls = 0;
    SignalConnection outlives;
    {
        Signal<> signal;
        self = signal.Connect([&] {
            ++calls;
            // Disconnecting from inside the running slot must not wait for that same call, or it
            // would deadlock.
            self.Disconnect();
        });
        outlives = signal.Connect([] {});
        signal.Emit();
        signal.Emit();
    }
    EXPECT_EQ(calls, 1);
    // The signal is already destroyed here, so the connection must cope without it.
    outlives.Disconnect();
    EXPECT_FALSE(outlives.IsConnected());
}

} // namespace
} // namespace wf::test
