// One 0.02 s step of N standing, pinned puppets of the shared humanoid: the
// engine (controller, physics wrapper, the frame around them) against raw
// Bullet stepping the same bodies, joints and pin forces (RawRagdollScene).
// Both run interleaved in one loop so they see the same machine state; the
// time reported is the engine's frame, and engine_over_floor the number to
// watch. Goals: at most 1.20 at N = 5 and 1.10 at N = 50.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/ragdoll/RawRagdollScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "game/puppets/PuppetSkeleton.h"

namespace wf::bench {
namespace {

constexpr float Dt = 0.02f;
// Steps before timing: contacts with the ground formed, pins settled.
constexpr int WarmUpSteps = 50;

// Ten puppets to a row, two metres apart.
Vec3 Feet(int i) { return {2.0f * static_cast<float>(i % 10), 0.0f, 2.0f * static_cast<float>(i / 10)}; }

void BM_PinnedPuppets(benchmark::State& state) {
    const int puppets = static_cast<int>(state.range(0));
    Engine engine;
    GameObject& ground = GameObject::Create("Ground");
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<BoxCollider>().size = {100.0f, 1.0f, 100.0f};
    ActiveRagdoll* first = nullptr;
    for (int i = 0; i < puppets; ++i) {
        GameObject& root = GameObject::Create("Puppet");
        root.GetTransform().SetPosition(Feet(i));
        ActiveRagdoll& ragdoll = PuppetSkeleton::CreateRagdoll(root, 0);
        if (!first) first = &ragdoll;
    }
    RawRagdollScene::Pins pins{first->pinSpring, first->pinDamper};
    RawRagdollScene::Drive drive{first->muscleSpring, first->muscleDamper};
    RawRagdollScene raw(pins, drive, Dt);
    raw.AddStaticBox({0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
    for (int i = 0; i < puppets; ++i) raw.AddPuppet(Feet(i));
    for (int i = 0; i < WarmUpSteps; ++i) {
        raw.Step();
        engine.Tick(Dt);
    }

    using Clock = std::chrono::steady_clock;
    double rawSeconds = 0, engineSeconds = 0;
    int steps = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        raw.Step();
        const auto t1 = Clock::now();
        engine.Tick(Dt);
        const auto t2 = Clock::now();
        const double e = std::chrono::duration<double>(t2 - t1).count();
        rawSeconds += std::chrono::duration<double>(t1 - t0).count();
        engineSeconds += e;
        state.SetIterationTime(e);
        ++steps;
    }
    // Both must still be standing, or the comparison is of different work.
    float rawError = 0.0f;
    for (size_t i = 0; i < raw.GetBodyCount(); ++i) rawError = std::max(rawError, raw.GetPinError(i));
    if (rawError > 0.05f) state.SkipWithError("the raw puppets fell");
    for (const Muscle& m : first->GetMuscles())
        if (glm::length(m.body->GetPosition() - m.target->GetPosition()) > 0.05f) state.SkipWithError("the puppet fell");
    state.counters["bodies"] = static_cast<double>(raw.GetBodyCount());
    state.counters["floor_us"] = benchmark::Counter(rawSeconds * 1e6 / steps);
    state.counters["engine_us"] = benchmark::Counter(engineSeconds * 1e6 / steps);
    state.counters["engine_over_floor"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0.0;
}

BENCHMARK(BM_PinnedPuppets)->Arg(1)->Arg(5)->Arg(10)->Arg(25)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Keeps each run's ratio for the summary: the median when repeated.
class Summary final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            if (auto it = run.counters.find("engine_over_floor"); it != run.counters.end())
                ratios.emplace_back(run.run_name.str(), it->second.value);
        }
    }
    std::vector<std::pair<std::string, double>> ratios; // in the order run

};

} // namespace
} // namespace wf::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wf::bench::Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    const std::map<std::string, double> goals = {{"BM_PinnedPuppets/5/manual_time", 1.20},
                                                 {"BM_PinnedPuppets/50/manual_time", 1.10}};
    for (const auto& [name, ratio] : summary.ratios) {
        auto goal = goals.find(name);
        if (goal == goals.end()) std::printf("%s: %.3fx the floor\n", name.c_str(), ratio);
        else
            std::printf("%s: %.3fx the floor (goal %.2fx: %s)\n", name.c_str(), ratio, goal->second,
                        ratio <= goal->second ? "met" : "missed");
    }
    benchmark::Shutdown();
    return 0;
}
