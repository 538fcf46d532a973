// Calling an operation by name (what delayed calls, designer-bound events and
// animation events do: find the type, find the operation, call it) against
// the floor of calling the same method directly. Prints the ratio.
#include <benchmark/benchmark.h>

#include "bench/common/RatioReporter.h"

#include <cstdio>
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/DesignerEvent.h"
#include "engine/reflect/Reflect.h"

namespace wf::bench {

class Lamp final : public Component {
public:
    float brightness = 0; // 0..1
    int switches = 0;
    float range = 1;
    // Not inlined: the floor is a real call, as a call through a pointer would be.
    [[gnu::noinline]] void Toggle() {
        ++switches;
        brightness = 1 - brightness;
    }
    void Dim() { brightness *= 0.5f; }
    void Brighten() { brightness = 1; }
};

WF_COMPONENT(Lamp) {
    t.Field("brightness", &Lamp::brightness);
    t.Field("range", &Lamp::range);
    t.Method("Dim", &Lamp::Dim);
    t.Method("Brighten", &Lamp::Brighten);
    t.Method("Toggle", &Lamp::Toggle);
}

struct World {
    Engine engine;
    Lamp& lamp = engine.CreateObject("Lamp").AddComponent<Lamp>();
};

void DirectCall(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        w.lamp.Toggle();
        benchmark::DoNotOptimize(w.lamp.switches);
    }
}
BENCHMARK(DirectCall);

void InvokeByName(benchmark::State& state) {
    World w;
    std::string error;
    for (auto _ : state) {
        bool ok = TypeRegistry::Call(w.lamp, "Toggle", error);
        benchmark::DoNotOptimize(ok);
    }
    if (w.lamp.switches == 0) state.SkipWithError("the call never arrived");
}
BENCHMARK(InvokeByName);

// A designer-bound event holding the same call, resolved at load.
void DesignerEventCall(benchmark::State& state) {
    World w;
    DesignerEvent event;
    event.AddCall(w.lamp, "Toggle");
    for (auto _ : state) event.Invoke();
    if (w.lamp.switches == 0) state.SkipWithError("the call never arrived");
}
BENCHMARK(DesignerEventCall);


} // namespace wf::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wf::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.nsPerIteration;
    auto floor = t.find("DirectCall");
    if (floor != t.end() && floor->second > 0)
        for (const char* name : {"InvokeByName", "DesignerEventCall"})
            if (auto it = t.find(name); it != t.end())
                std::printf("%s / DirectCall: %.1fx (%.1f ns against %.1f ns)\n", name, it->second / floor->second,
                            it->second, floor->second);
    benchmark::Shutdown();
    return 0;
}
