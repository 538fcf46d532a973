// The frame in which a chain of explosives goes off, against a quiet frame of
// the same level. Ten puppets stand on the ground in a row a metre and a half
// apart, each with an explosive (the game's Damage/Barrel: ExplosiveDamage,
// its Explosion effect, its push) half a metre in front of it; the barrels'
// radius covers the next barrel, so setting off the first sets off all ten in
// the same frame, and each blast breaks the puppets in its sphere (the
// all-muscle kick of every part it reaches) and spawns an effect copy.
// Every frame is Engine::Tick(0.02f): exactly one 0.02 s physics step; the
// null render backend is not involved (no camera), so this is the CPU of the
// game's side of the blast: sweeps, breaks, bus events, effect copies and
// the physics step that follows.
//
//   BM_QuietFrame  a frame of the settled level, nothing going off.
//   BM_ChainFrame  the frame in which the first barrel is set off (a new
//                  level is built and settled, untimed, before each one).
// The summary gives the chain frame in milliseconds (the budget is 2 ms)
// and as a ratio to the quiet frame measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/PrefsHandler.h"
#include "game/damage/ExplosiveDamage.h"
#include "game/puppets/PuppetBuilder.h"
#include "game/puppets/PuppetHandler.h"

namespace {

using namespace wf;

constexpr int Count = 10;
constexpr float Dt = 0.02f;

struct ChainLevel {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::vector<ExplosiveDamage*> barrels;
    std::vector<PuppetHandler*> puppets;

    ChainLevel() {
        if (auto physics = Resources::LoadText("ProjectSettings/physics"))
            engine->GetSystem<PhysicsWorld>().GetSettings().LoadJson(physics.Value(), "ProjectSettings/physics.json");
        GameObject& ground = GameObject::Create("Ground");
        ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<BoxCollider>().size = {200.0f, 1.0f, 200.0f};
        ground.SetLayer(Layers::NameToLayer("Ground"));
        for (int i = 0; i < Count; ++i) {
            const float x = 1.5f * static_cast<float>(i);
            PuppetOptions options;
            options.position = {x, 0.0f, 0.0f};
            puppets.push_back(PuppetBuilder::Build(GameObject::Create("Puppet " + std::to_string(i)), options).handler);
            auto barrel = Instantiate("Damage/Barrel");
            if (!barrel) continue;
            barrel.Value()->GetTransform().SetPosition({x, 0.0f, -0.7f});
            barrels.push_back(barrel.Value()->GetComponent<ExplosiveDamage>());
        }
        // Standing on their pins, the barrels at rest.
        for (int i = 0; i < 50; ++i) engine->Tick(Dt);
    }
};

void Prepare() {
    Resources::SetRoots({}, WEBFLING_ASSET_ROOT);
    ProjectSettings::Load();
    PrefsHandler::UseHeavyRb = false;
    // The ragdolls note every break; a run of a thousand chains need not.
    Log::SetSink([](LogLevel level, std::string_view message) {
        if (level != LogLevel::Info) std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    });
}

void BM_QuietFrame(benchmark::State& state) {
    Prepare();
    ChainLevel level;
    for (auto _ : state) level.engine->Tick(Dt);
}
BENCHMARK(BM_QuietFrame)->Unit(benchmark::kMicrosecond);

void BM_ChainFrame(benchmark::State& state) {
    Prepare();
    int killed = 0, runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<ChainLevel>();
        state.ResumeTiming();
        level->barrels.front()->Explode();
        level->engine->Tick(Dt);
        state.PauseTiming();
        for (PuppetHandler* p : level->puppets) killed += p->IsKilled();
        for (ExplosiveDamage* b : level->barrels) killed -= !b->IsExploded() * 1000;
        ++runs;
        level.reset();
        state.ResumeTiming();
    }
    // The chain must have reached everything, or the frame measured less.
    if (killed != runs * Count) state.SkipWithError("the chain did not set off every barrel and kill every puppet");
}
BENCHMARK(BM_ChainFrame)->Unit(benchmark::kMicrosecond)->Iterations(40);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wf::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Both run in microseconds (the reporter keeps each in its own unit).
    auto chain = reporter.nsPerIteration.find("BM_ChainFrame/iterations:40");
    if (auto ratio = reporter.Ratio("BM_ChainFrame/iterations:40", "BM_QuietFrame");
        ratio && chain != reporter.nsPerIteration.end())
        std::printf("chain frame: %.3f ms (budget 2 ms), %.2fx the quiet frame\n", chain->second / 1e3, *ratio);
    return 0;
}
