// One event sent to N listening components against the floor of calling the
// same member function on each of them directly, in the same run: a
// one-argument event (GameStateChanged's shape) and a two-argument one
// (StartDragEvent's: an object and a flag). Prints the bus's cost per
// listener beside the direct call's, their ratio, and the heap allocations a
// send makes (goal: none, and at most 5 ns a listener: the bus is on the path
// of every grab, release and death).
#include <benchmark/benchmark.h>

#include "bench/common/RatioReporter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/core/GameEvents.h"

namespace {
std::atomic<long> gAllocations{0};
}

// Counting replacements of the global allocator. GCC sees the inlined pairs
// of malloc and free below as a mismatch; they are this program's new/delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace wf::bench {

class Counter final : public Component {
public:
    long total = 0;
    // Not inlined: the floor is a real call per listener, as the bus makes.
    [[gnu::noinline]] void OnState(GameState s) { total += static_cast<long>(s) + 1; }
    [[gnu::noinline]] void OnDrag(Object* puppet, bool held) { total += (puppet ? 1 : 0) + (held ? 2 : 0); }
};

struct World {
    explicit World(int listeners) {
        for (int i = 0; i < listeners; ++i) counters.push_back(&engine.CreateObject("C").AddComponent<Counter>());
        for (Counter* c : counters) {
            state.Listen({c, &Counter::OnState});
            drag.Listen({c, &Counter::OnDrag});
        }
    }
    ~World() {
        for (Counter* c : counters) {
            state.Remove({c, &Counter::OnState});
            drag.Remove({c, &Counter::OnDrag});
        }
    }
    long Total() const {
        long t = 0;
        for (const Counter* c : counters) t += c->total;
        return t;
    }
    Engine engine;
    std::vector<Counter*> counters;
    GameEvents::Event<GameState> state{"BenchState"};
    GameEvents::Event<Object*, bool> drag{"BenchDrag"};
};

template <class Send> void Measure(benchmark::State& state, Send send) {
    World w(static_cast<int>(state.range(0)));
    Object* puppet = w.counters.front();
    const long before = gAllocations.load();
    for (auto _ : state) {
        send(w, puppet);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_send"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    if (w.Total() == 0) state.SkipWithError("no listener was called");
}

void DirectCalls(benchmark::State& state) {
    Measure(state, [](World& w, Object*) {
        for (Counter* c : w.counters) c->OnState(GameState::LevelDone);
    });
}
BENCHMARK(DirectCalls)->Arg(1)->Arg(10)->Arg(50);

void BusSend(benchmark::State& state) {
    Measure(state, [](World& w, Object*) { w.state.Send(GameState::LevelDone); });
}
BENCHMARK(BusSend)->Arg(1)->Arg(10)->Arg(50);

void DirectCalls2(benchmark::State& state) {
    Measure(state, [](World& w, Object* puppet) {
        for (Counter* c : w.counters) c->OnDrag(puppet, true);
    });
}
BENCHMARK(DirectCalls2)->Arg(1)->Arg(10)->Arg(50);

void BusSend2(benchmark::State& state) {
    Measure(state, [](World& w, Object* puppet) { w.drag.Send(puppet, true); });
}
BENCHMARK(BusSend2)->Arg(1)->Arg(10)->Arg(50);

} // namespace wf::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wf::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* arity : {"", "2"}) {
        for (int n : {1, 10, 50}) {
            const std::string suffix = std::string(arity) + "/" + std::to_string(n);
            auto bus = reporter.nsPerIteration.find("BusSend" + suffix);
            auto direct = reporter.nsPerIteration.find("DirectCalls" + suffix);
            if (bus == reporter.nsPerIteration.end() || direct == reporter.nsPerIteration.end()) continue;
            std::printf("%s arguments, %2d listeners: send %.2f ns per listener, direct call %.2f ns, bus extra %.2f ns "
                        "per listener (%.2fx)\n",
                        *arity ? "2" : "1", n, bus->second / n, direct->second / n, (bus->second - direct->second) / n,
                        bus->second / direct->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
