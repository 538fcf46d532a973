// The tween pass against its floor. FloatTweens steps 10,000 endless float
// tweens a frame and, in the same iterations, a plain loop doing the same
// work: advance a clock per value, wrap it at the end of the cycle, ease it
// with the same curve and write the result into a float array. Reported per
// tween: the pass, the floor, their ratio (goal: at most 10 ns a tween) and
// the heap allocations per tween once warm (goal: 0). MakeAndFinish makes
// and ends 10,000 tweens a frame from a warm pool, with the same counts.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

// ---- counting every heap allocation of the process --------------------------------

namespace {
std::atomic<size_t> gAllocations{0};

void* Allocate(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace wf::bench {
namespace {

constexpr int Count = 10000;
constexpr float Frame = 1.0f / 60;
constexpr Ease Curve = Ease::OutQuad;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void Report(benchmark::State& state, double tweenSeconds, double floorSeconds, size_t allocations) {
    const double tweens = double(state.iterations()) * Count;
    state.counters["ns_per_tween"] = tweenSeconds * 1e9 / tweens;
    state.counters["floor_ns_per_tween"] = floorSeconds * 1e9 / tweens;
    state.counters["ratio"] = floorSeconds > 0 ? tweenSeconds / floorSeconds : 0;
    state.counters["allocs_per_tween"] = double(allocations) / tweens;
}

// The floor: what any per-value animation loop must do at the least.
struct PlainLoop {
    std::vector<float> clock = std::vector<float>(Count);
    std::vector<float> from = std::vector<float>(Count);
    std::vector<float> to = std::vector<float>(Count, 1);
    std::vector<float> out = std::vector<float>(Count);
    float duration = 1;
    Ease ease = Curve;

    void Step(float dt) {
        for (int i = 0; i < Count; ++i) {
            float t = clock[i] + dt;
            if (t >= duration) t -= duration;
            clock[i] = t;
            out[i] = from[i] + (to[i] - from[i]) * EvaluateEase(ease, t / duration);
        }
    }
};

void FloatTweens(benchmark::State& state) {
    Engine engine;
    TweenManager& manager = engine.GetSystem<TweenManager>();
    manager.Reserve(Count);
    std::vector<float> values(Count);
    for (int i = 0; i < Count; ++i) {
        float* slot = &values[i];
        Tweens::Value(0.0f, 1.0f, 1.0f, [slot](float v) { *slot = v; }).SetEase(Curve).SetLoops(-1);
    }
    PlainLoop floor;
    benchmark::DoNotOptimize(floor.ease);
    engine.Tick(Frame); // warm: start values read, the frame's time set

    double tweenSeconds = 0, floorSeconds = 0;
    const size_t allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        manager.OnTweens();
        const auto t1 = Clock::now();
        floor.Step(Frame);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(values.data());
        benchmark::DoNotOptimize(floor.out.data());
        benchmark::ClobberMemory();
        tweenSeconds += Seconds(t0, t1);
        floorSeconds += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    const size_t allocations = gAllocations.load() - allocationsBefore;
    if (manager.ActiveCount() != size_t(Count)) state.SkipWithError("tweens went missing");
    Report(state, tweenSeconds, floorSeconds, allocations);
}
BENCHMARK(FloatTweens)->UseManualTime()->Unit(benchmark::kMicrosecond);

void MakeAndFinish(benchmark::State& state) {
    Engine engine;
    TweenManager& manager = engine.GetSystem<TweenManager>();
    manager.Reserve(Count);
    std::vector<float> values(Count);
    PlainLoop floor;
    benchmark::DoNotOptimize(floor.ease);
    auto round = [&] {
        // Zero-length tweens: made, stepped once, ended, recycled.
        for (int i = 0; i < Count; ++i) {
            float* slot = &values[i];
            Tweens::Value(0.0f, 1.0f, 0.0f, [slot](float v) { *slot = v; }).SetEase(Curve);
        }
        manager.OnTweens();
    };
    engine.Tick(Frame);
    round(); // warm

    double tweenSeconds = 0, floorSeconds = 0;
    const size_t allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        round();
        const auto t1 = Clock::now();
        floor.Step(Frame);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(values.data());
        benchmark::DoNotOptimize(floor.out.data());
        benchmark::ClobberMemory();
        tweenSeconds += Seconds(t0, t1);
        floorSeconds += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    const size_t allocations = gAllocations.load() - allocationsBefore;
    if (manager.ActiveCount() != 0) state.SkipWithError("tweens were left over");
    Report(state, tweenSeconds, floorSeconds, allocations);
}
BENCHMARK(MakeAndFinish)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace wf::bench

BENCHMARK_MAIN();
