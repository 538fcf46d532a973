// GetComponent on an object shaped like a puppet's part (a body, a collider,
// a joint and three behaviours), asked for its last component, for an
// interface it implements and for a type it lacks, against two floors in the
// same run:
//   BM_PointerFloor  reading a pointer the caller kept: the least a lookup
//                    can cost.
//   BM_CastScan      the walk GetComponent made on every call before it kept
//                    its answers: a dynamic_cast per component.
// Prints each lookup's time over the pointer floor, and the scan's.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/common/RatioReporter.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace wf::bench {
namespace {

struct IPart {
    virtual ~IPart() = default;
    virtual int Id() const = 0;
};
struct Body : Component {};
struct Shape : Component {};
struct Hinge : Component {};
struct Drive : Component {};
struct Profile : Component, IPart {
    int Id() const override { return 1; }
};
struct Thud : Component {};
struct Absent : Component {};

// The puppet's part, built in a fresh engine.
struct Part {
    Engine engine;
    GameObject* object = nullptr;
    Thud* last = nullptr;
    Part() {
        object = &GameObject::Create("Part");
        object->AddComponent<Body>();
        object->AddComponent<Shape>();
        object->AddComponent<Hinge>();
        object->AddComponent<Drive>();
        object->AddComponent<Profile>();
        last = &object->AddComponent<Thud>();
    }
};

template <class T> void Lookup(benchmark::State& state) {
    Part part;
    const GameObject* object = part.object;
    for (auto _ : state) {
        benchmark::DoNotOptimize(object);
        benchmark::DoNotOptimize(object->GetComponent<T>());
    }
}

void BM_GetComponentLast(benchmark::State& state) { Lookup<Thud>(state); }
void BM_GetComponentInterface(benchmark::State& state) { Lookup<IPart>(state); }
void BM_GetComponentMissing(benchmark::State& state) { Lookup<Absent>(state); }
BENCHMARK(BM_GetComponentLast);
BENCHMARK(BM_GetComponentInterface);
BENCHMARK(BM_GetComponentMissing);

void BM_PointerFloor(benchmark::State& state) {
    Part part;
    Thud* const* kept = &part.last;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kept);
        benchmark::DoNotOptimize(*kept);
    }
}
BENCHMARK(BM_PointerFloor);

void BM_CastScan(benchmark::State& state) {
    Part part;
    const GameObject* object = part.object;
    for (auto _ : state) {
        benchmark::DoNotOptimize(object);
        Thud* found = nullptr;
        for (const auto& c : object->GetAllComponents())
            if (Thud* t = dynamic_cast<Thud*>(c.get())) {
                found = t;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_CastScan);

} // namespace
} // namespace wf::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wf::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"BM_GetComponentLast", "BM_GetComponentInterface", "BM_GetComponentMissing", "BM_CastScan"})
        if (auto ratio = reporter.Ratio(name, "BM_PointerFloor"))
            std::printf("%s: %.2fx a kept pointer\n", name, *ratio);
    benchmark::Shutdown();
    return 0;
}
