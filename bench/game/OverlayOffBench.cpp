// What the debug overlay costs a frame of the game when it is compiled in
// and hidden: nothing measurable. A level's frame (five puppets standing on
// the ground with the project's layers and physics, one hanging from a web
// spring that moves round a small circle, the main camera on the null
// render backend) is timed in alternate frames of one run: bare, and as the
// window runs it with the overlay hidden (one window event through
// HandleEvent, the engine's time through GameDelta, Frame after the tick).
//   BM_FrameOverlayHidden  its counter hidden_over_bare is the ratio of the
//                          two (1.00 when the overlay costs nothing);
//   BM_FrameOverlayShown   the same with the overlay shown (headless: the
//                          shapes, counts and timings gathered and the whole
//                          interface built, not drawn), for scale.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "game/core/PrefsHandler.h"
#include "game/puppets/PuppetBuilder.h"
#include "tools/overlay/DebugOverlay.h"

namespace wf::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float Dt = 0.02f;
constexpr int Puppets = 5;
constexpr int WarmUpFrames = 100;
constexpr float CircleRadius = 0.3f; // metres
constexpr int CircleFrames = 50;     // one turn a second
const Vec3 WebCentre{2.0f, 2.2f, 0.0f};

class OverlayLevel {
public:
    OverlayLevel() {
        Resources::SetRoots({}, WEBFLING_ASSET_ROOT);
        PrefsHandler::ResetToDefaults();
        if (!ProjectSettings::Load()) {
            error = "the project's layers did not load";
            return;
        }
        auto physics = Resources::LoadText("ProjectSettings/physics");
        if (!physics ||
            !engine.GetSystem<PhysicsWorld>().GetSettings().LoadJson(physics.Value(), "ProjectSettings/physics.json").Complete()) {
            error = "the project's physics settings did not load";
            return;
        }
        engine.GetSystem<RenderSystem>().GetNullBackend()->SetRecording(false);
        GameObject& ground = GameObject::Create("Ground");
        ground.AddComponent<BoxCollider>().size = Vec3(40, 1, 40);
        ground.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
        GameObject& eye = GameObject::Create("Camera");
        eye.SetTag("MainCamera");
        eye.AddComponent<Camera>();
        eye.GetTransform().SetPosition(Vec3(0, 1.5f, 6));
        eye.GetTransform().SetEulerAngles(Vec3(0, 180, 0));
        for (int i = 0; i < Puppets; ++i) {
            PuppetOptions options;
            options.position = Vec3(static_cast<float>(i) - 2.0f, 0, 0);
            options.facing = 0;
            puppets.push_back(PuppetBuilder::Build(GameObject::Create("Puppet" + std::to_string(i)), options));
        }
        // The web: a kinematic anchor pulling the last puppet's first muscle.
        ActiveRagdoll& held = *puppets.back().ragdoll;
        held.SetPinWeight(0.0f);
        _anchor = &GameObject::Create("WebAnchor");
        _anchor->GetTransform().SetPosition(WebCentre);
        _anchor->AddComponent<Rigidbody>().isKinematic = true;
        auto& spring = _anchor->AddComponent<SpringJoint>();
        spring.connectedBody = held.GetMuscles().front().body;
        spring.autoConfigureConnectedAnchor = false;
        spring.connectedAnchor = Vec3(0.0f);
        spring.spring = 200.0f;
        spring.damper = 10.0f;
        for (int i = 0; i < WarmUpFrames; ++i) Frame();
    }
    ~OverlayLevel() {
        PrefsHandler::ResetToDefaults();
        ProjectSettings::ResetToDefaults();
        Resources::SetRoots({}, {});
    }

    // The web one step further round its circle.
    void MoveWeb() {
        const float angle = 6.2831853f * static_cast<float>(_step++ % CircleFrames) / CircleFrames;
        _anchor->GetTransform().SetPosition(WebCentre + CircleRadius * Vec3(std::cos(angle), std::sin(angle), 0));
    }
    void Frame() {
        MoveWeb();
        engine.Tick(Dt);
    }
    // As the window's loop runs it.
    void FrameWith(DebugOverlay& overlay, const SDL_Event& event) {
        MoveWeb();
        if (!overlay.HandleEvent(event, engine)) benchmark::DoNotOptimize(event.type);
        engine.Tick(overlay.GameDelta(Dt, engine.GetTime()));
        overlay.Frame(engine, Dt, PixelRect{0, 0, 540, 960});
    }

    Engine engine;
    std::vector<BuiltPuppet> puppets;
    std::string error;

private:
    GameObject* _anchor = nullptr;
    int _step = 0;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

SDL_Event MouseMotion() {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 270;
    event.motion.y = 480;
    return event;
}

void Alternate(benchmark::State& state, bool shown) {
    OverlayLevel level;
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    DebugOverlay overlay;
    overlay.SetShown(shown, level.engine);
    const SDL_Event event = MouseMotion();
    double bare = 0, with = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        level.Frame();
        const auto t1 = Clock::now();
        level.FrameWith(overlay, event);
        const auto t2 = Clock::now();
        bare += Seconds(t1 - t0);
        with += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
        ++frames;
    }
    if (overlay.IsShown() != shown) state.SkipWithError("the overlay changed state");
    if (frames > 0) {
        state.counters["bare_us"] = bare * 1e6 / static_cast<double>(frames);
        state.counters["overlay_us"] = with * 1e6 / static_cast<double>(frames);
    }
    state.counters[shown ? "shown_over_bare" : "hidden_over_bare"] = bare > 0 ? with / bare : 0.0;
}

void BM_FrameOverlayHidden(benchmark::State& state) { Alternate(state, false); }
BENCHMARK(BM_FrameOverlayHidden)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FrameOverlayShown(benchmark::State& state) { Alternate(state, true); }
BENCHMARK(BM_FrameOverlayShown)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace wf::bench

BENCHMARK_MAIN();
