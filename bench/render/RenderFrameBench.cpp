// One frame of a level-sized scene (5 skinned puppets, 50 props, 3 web
// lines, 2 spark systems, fog, a 540 x 960 portrait screen), drawn offscreen
// by Mesa's llvmpipe.
//
// What it compares, in one run:
//   BM_FrameNull  the frame with the null backend: only our CPU work
//                 (traversal, culling, skinning, sorting, particle updates).
//   BM_FrameGl    the same frame drawn with GL, waiting for the GPU at the
//                 end. Its counters split the frame by the render system's
//                 own clock: cpu_ms (our code) and gl_ms (inside the
//                 backend's calls), cpu_share = cpu / (cpu + gl), against
//                 the goal of at most 0.25 on this machine's software
//                 renderer; draw_calls per frame.
//   BM_FrameGl's time divided by BM_FrameNull's is the floor ratio: how
//   many of our CPU frames one drawn frame costs.
//   BM_SkinCpu    the five puppets skinned on the CPU (what tests and the
//                 recording null backend get), against BM_SkinFloor: the
//                 same vertices each moved by one matrix in a plain loop,
//                 the least any skinning can cost. The ratio is printed.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/common/RatioReporter.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/ProceduralTexture.h"
#include "game/puppets/PuppetMeshBuilder.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Window.h"

namespace wf {
namespace {

struct Level {
    std::vector<Transform*> swinging; // bones moved every frame, so skinning has work
    std::vector<SkinnedMeshRenderer*> puppets;
};

Level BuildLevel() {
    Level level;
    RenderSettings& settings = RenderSettings::Current();
    settings.fog = true;
    settings.fogColor = {0.6f, 0.85f, 1, 1};
    settings.fogStartDistance = 10;
    settings.fogEndDistance = 45;

    GameObject& cam = GameObject::Create("Level Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition({0, 4, -12});
    cam.GetTransform().SetEulerAngles({12, 0, 0});
    Camera& camera = cam.AddComponent<Camera>();
    camera.rect = {0, 0.08f, 1, 1};
    camera.cullingMask &= ~(1u << 12);
    GameObject::Create("Sun").AddComponent<Light>().GetTransform().SetEulerAngles({50, -30, 0});

    const PrimitiveType shapes[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Capsule};
    auto sharedColour = std::make_shared<Material>(Color(0.9f, 0.5f, 0.2f, 1), "Prop");
    for (int i = 0; i < 50; ++i) {
        GameObject& prop = GameObject::Create("Prop");
        prop.GetTransform().SetPosition({static_cast<float>(i % 10) * 1.6f - 7.2f, 0.5f + static_cast<float>(i / 25), static_cast<float>(i / 10) * 3.0f});
        prop.AddComponent<MeshFilter>().mesh = PrimitiveMesh::Get(shapes[i % 4]);
        MeshRenderer& r = prop.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(sharedColour);
        if (i % 3 == 0) r.GetMaterial().color = Color(0.2f, 0.6f, 0.9f, 1);
    }
    GameObject& ground = GameObject::Create("Ground");
    ground.GetTransform().SetLocalScale({3, 1, 5});
    ground.GetTransform().SetPosition({0, 0, 15});
    ground.AddComponent<MeshFilter>().mesh = PrimitiveMesh::Get(PrimitiveType::Plane);
    ground.AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>(Color(0.3f, 0.8f, 0.3f, 1)));

    for (int i = 0; i < 5; ++i) {
        GameObject& puppet = GameObject::Create("Puppet");
        puppet.GetTransform().SetPosition({static_cast<float>(i) * 2.5f - 5, 0, 4});
        puppet.GetTransform().SetEulerAngles({0, 180, 0});
        SkinnedMeshRenderer& r = PuppetMeshBuilder::CreatePuppet(puppet);
        r.SetBlendShapeWeight(i % 5, 100);
        level.puppets.push_back(&r);
        level.swinging.push_back(r.bones[static_cast<size_t>(PuppetBone::UpperArmLeft)].Get());
        level.swinging.push_back(r.bones[static_cast<size_t>(PuppetBone::Head)].Get());
    }
    auto web = ProceduralTexture::WebStrand();
    for (int i = 0; i < 3; ++i) {
        LineRenderer& line = GameObject::Create("Web").AddComponent<LineRenderer>();
        std::vector<Vec3> points;
        for (int k = 0; k < 10; ++k) points.push_back({static_cast<float>(i) * 3 - 3 + 0.1f * static_cast<float>(k), 0.3f * static_cast<float>(k), static_cast<float>(k) * 0.5f});
        line.SetPositions(points);
        line.textureMode = LineTextureMode::Tile;
        line.GetMaterial().mainTexture = web;
    }
    for (int i = 0; i < 2; ++i) {
        GameObject& fx = GameObject::Create("Sparks");
        fx.GetTransform().SetPosition({static_cast<float>(i) * 6 - 3, 1, 2});
        ParticleSystem& ps = fx.AddComponent<ParticleSystem>();
        ps.looping = true;
        ps.burstCount = 40;
        ps.rateOverTime = 60;
        ps.startLifetime = 1;
        ps.gravityModifier = 0.5f;
    }
    return level;
}

void Animate(Level& level, int frame) {
    for (size_t i = 0; i < level.swinging.size(); ++i)
        level.swinging[i]->SetLocalEulerAngles({0, 0, static_cast<float>((frame * 3 + static_cast<int>(i) * 20) % 60) - 30});
}

void Report(benchmark::State& state, Engine& engine, double cpu, double backend, int64_t frames) {
    const RenderFrameStats& s = engine.GetSystem<RenderSystem>().GetLastFrameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    if (frames > 0) {
        state.counters["cpu_ms"] = cpu / static_cast<double>(frames) * 1e3;
        state.counters["gl_ms"] = backend / static_cast<double>(frames) * 1e3;
        state.counters["cpu_share"] = cpu + backend > 0 ? cpu / (cpu + backend) : 0;
    }
}

void BM_FrameNull(benchmark::State& state) {
    Engine engine;
    engine.GetSystem<RenderSystem>().GetNullBackend()->SetRecording(false);
    Level level = BuildLevel();
    int frame = 0;
    double cpu = 0, backend = 0;
    for (auto _ : state) {
        Animate(level, frame++);
        engine.Tick(1.0f / 60);
        const RenderFrameStats& s = engine.GetSystem<RenderSystem>().GetLastFrameStats();
        cpu += s.cpuSeconds;
        backend += s.backendSeconds;
    }
    Report(state, engine, cpu, backend, frame);
}
BENCHMARK(BM_FrameNull)->Unit(benchmark::kMillisecond);

void BM_FrameGl(benchmark::State& state) {
    Log::SetEnabled(false);
    WindowOptions options;
    options.hidden = true;
    std::unique_ptr<Window> window = Window::Open(options);
    Log::SetEnabled(true);
    if (!window) {
        state.SkipWithError("no offscreen GL window");
        return;
    }
    {
        Engine engine;
        auto gl = std::make_unique<GlBackend>(*window);
        gl->SetFinishEachFrame(true);
        engine.GetSystem<RenderSystem>().SetBackend(std::move(gl));
        Level level = BuildLevel();
        int frame = 0;
        // Warm up: uploads and shader compilation are not per-frame costs.
        for (int i = 0; i < 3; ++i) engine.Tick(1.0f / 60);
        double cpu = 0, backend = 0;
        for (auto _ : state) {
            Animate(level, frame++);
            engine.Tick(1.0f / 60);
            const RenderFrameStats& s = engine.GetSystem<RenderSystem>().GetLastFrameStats();
            cpu += s.cpuSeconds;
            backend += s.backendSeconds;
        }
        Report(state, engine, cpu, backend, frame);
    }
}
BENCHMARK(BM_FrameGl)->Unit(benchmark::kMillisecond);

void BM_SkinCpu(benchmark::State& state) {
    Engine engine;
    Level level = BuildLevel();
    const std::vector<SkinnedMeshRenderer*>& puppets = level.puppets;
    int frame = 0;
    for (auto _ : state) {
        Animate(level, frame++);
        for (SkinnedMeshRenderer* r : puppets) r->Skin();
        benchmark::DoNotOptimize(puppets.front()->GetSkinnedPositions().data());
    }
    state.counters["vertices"] = static_cast<double>(puppets.size() * puppets.front()->sharedMesh->GetVertexCount());
}
BENCHMARK(BM_SkinCpu);

void BM_SkinFloor(benchmark::State& state) {
    Engine engine;
    const Level level = BuildLevel();
    const std::vector<SkinnedMeshRenderer*>& puppets = level.puppets;
    std::vector<Vec3> out(puppets.front()->sharedMesh->GetVertexCount());
    float turn = 0;
    for (auto _ : state) {
        const Mat4 m = glm::rotate(Mat4(1), turn += 0.01f, Vec3(0, 0, 1));
        for (SkinnedMeshRenderer* r : puppets) {
            const std::vector<Vec3>& in = r->sharedMesh->GetPositions();
            for (size_t i = 0; i < in.size(); ++i) out[i] = Vec3(m * Vec4(in[i], 1));
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_SkinFloor);

} // namespace
} // namespace wf

int main(int argc, char** argv) {
    // Draw offscreen unless told otherwise: the numbers are for llvmpipe.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    wf::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (auto ratio = reporter.Ratio("BM_SkinCpu", "BM_SkinFloor"))
        std::printf("BM_SkinCpu: %.2fx the floor of one matrix per vertex\n", *ratio);
    benchmark::Shutdown();
    return 0;
}
