// One frame of a gameplay level: five standing puppets a metre apart on the
// ground, the main camera on the null render backend (540 x 960), the
// interface's input surface and the web-throw controller with its pivot, arm
// (and the arm's animator), shooting point and web line, wired as the input
// tests' scene (tests/game/input/InputTestScene) has them but with the main
// level's web spring, and the project's layers and collision matrix. One
// puppet, at the end of the row, is held by the web: an injected finger
// pressed on its head and kept down, moving round a small circle so that the
// spring pulls it every step. Every frame is Engine::Tick(0.02f): exactly
// one 0.02 s physics step.
//
// What it compares, in one run:
//   BM_LevelFrame       the whole engine frame (the engine's phase timing off).
//   BM_LevelFrameScale  the same frame with 5, 10, 20 and 50 puppets (rows of
//                       ten), each against a floor of as many puppets.
//   BM_LevelFrameSplit  the frame of 5 and of 50 puppets with the engine's
//                       phase timing on. Its counters split it, in ns per
//                       frame and as a share of the frame: physics (the systems' fixed step: world
//                       step and contact callbacks), logic (FixedUpdate,
//                       Update, delayed calls and routines, tweens,
//                       LateUpdate; logic_fixed is its FixedUpdate part, where
//                       the ragdoll controllers pin and drive), animation
//                       (animators and IK), render (null backend: culling,
//                       skinned bounds, draw lists) and other (input and interface
//                       at frame start, destruction at frame end). The
//                       summary gives each phase as a share of the floor.
//   BM_PhysicsFloor     RawRagdollScene: the same five puppets' bodies, joints
//                       and pins on the same ground, straight in Bullet, one
//                       0.02 s step, no engine layer. All five stand pinned:
//                       the floor has neither the held puppet's spring nor
//                       its limpness, so it is the same bodies, not the same work.
// Both level benchmarks step that floor too, interleaved with their frames so
// that both see the same machine state (as the ragdoll benchmark does); their
// ratio counters and the summary printed at the end (frame / floor, physics
// phase / floor) come from that. BM_PhysicsFloor gives the floor's own time.
// Run with --benchmark_repetitions and --benchmark_enable_random_interleaving
// for medians that the order of the runs does not bias.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/ragdoll/RawRagdollScene.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ArmRig.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputSystem.h"
#include "engine/input/UiPointerSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "game/puppets/PuppetSkeleton.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/core/PrefsHandler.h"
#include "game/input/InputHandling.h"
#include "game/input/LineSmooth.h"
#include "game/input/TextureAnimate.h"
#include "game/input/WebThrowController.h"
#include "game/puppets/DraggableProfile.h"
#include "game/puppets/PuppetBuilder.h"
#include "game/puppets/PuppetHandler.h"

namespace wf::bench {
namespace {

constexpr float Dt = 0.02f;
constexpr int Puppets = 5;
// Frames before the grab: contacts with the ground formed, pins settled.
constexpr int WarmUpFrames = 50;
// Frames held before timing: the puppet has gone limp and hangs on the spring.
constexpr int SettleFrames = 100;
// The finger's circle: pixels across the screen, frames per turn (one a second).
constexpr float CircleRadius = 20.0f;
constexpr int CircleFrames = 50;
// Metres a standing puppet's body may be from its bone before it counts as fallen.
constexpr float StandingTolerance = 0.1f;

// Rows of ten along X, a metre apart, centred on the camera; further rows
// 1.5 m further away. The held puppet (the fifth of the front row, the end of
// the row when there are five) stands a metre in front of it: a
// metre from its neighbours, its dangling arms swung on the web in time
// pushed one off its feet, which changes the work measured.
constexpr int RowLength = 10;
constexpr float HeldAhead = 1.0f;
int HeldIndex(int count) { return std::min(count, Puppets) - 1; }
Vec3 Feet(int i, int count) {
    const int inRow = std::min(count, RowLength);
    return {static_cast<float>(i % RowLength) - 0.5f * static_cast<float>(inRow - 1), 0.0f,
            -1.5f * static_cast<float>(i / RowLength) + (i == HeldIndex(count) ? HeldAhead : 0.0f)};
}
// The puppets face +Z, unturned, as the floor builds them. The levels turn
// theirs 180 degrees to face a camera at -Z, but a turned puppet is not quite
// the same work for Bullet (in an engine-only scene of five standing puppets
// its step measured about a tenth cheaper than unturned), so here the camera
// looks at them from +Z instead.
constexpr float PuppetFacing = 0.0f;
constexpr float CameraYaw = 180.0f; // degrees: looking along -Z

std::filesystem::path PrefsFolder() {
    std::string name = "webfling-game-bench-";
    name += std::to_string(::getpid());
    return std::filesystem::temp_directory_path() / name;
}

// The level, its puppet held and dragged. Set-up problems are in `error`.
class Level {
public:
    explicit Level(int count = Puppets)
        : _count(count), _held(HeldIndex(count)), _prefsDir(PrefsFolder()), _input(engine.GetSystem<InputSystem>()),
          _pointer(_input), _inject(_input) {
        std::filesystem::remove_all(_prefsDir);
        PlayerPrefs::SetDirectory(_prefsDir);
        Resources::SetRoots({}, WEBFLING_ASSET_ROOT);
        PrefsHandler::ResetToDefaults();
        PrefsHandler::UseHeavyRb = false;
        if (!ProjectSettings::Load()) {
            error = "the project's layers did not load";
            return;
        }
        auto physics = Resources::LoadText("ProjectSettings/physics");
        if (!physics || !engine.GetSystem<PhysicsWorld>()
                             .GetSettings()
                             .LoadJson(physics.Value(), "ProjectSettings/physics.json")
                             .Complete()) {
            error = "the project's physics settings did not load";
            return;
        }
        // Input, then render, then the interface last: it reads what input
        // has latched and routes the pointer before any Update.
        // The headless game's null backend, which keeps no frames.
        engine.GetSystem<RenderSystem>().GetNullBackend()->SetRecording(false);
        UiSystem& ui = UiSystem::Get();
        ui.SetScreenSize(540, 960);
        ui.SetPointerSource(&_pointer);

        BuildWorld();
        BuildPlayer();
        for (int i = 0; i < _count; ++i) {
            PuppetOptions options;
            options.position = Feet(i, _count);
            options.facing = PuppetFacing;
            // Held for thousands of frames, the swinging puppet would in
            // time smash its neighbour: the frame measured is of the drag.
            options.damagingValueForOtherPuppets = std::numeric_limits<float>::infinity();
            puppets.push_back(PuppetBuilder::Build(GameObject::Create("Puppet" + std::to_string(i)), options));
        }
        for (int i = 0; i < WarmUpFrames; ++i) engine.Tick(Dt);
        Grab();
    }

    ~Level() {
        PrefsHandler::ResetToDefaults();
        ProjectSettings::ResetToDefaults();
        Resources::SetRoots({}, {});
        PlayerPrefs::SetDirectory({});
        std::filesystem::remove_all(_prefsDir);
    }

    // The finger one step further round its circle, then one frame.
    void Frame() {
        MoveFinger();
        engine.Tick(Dt);
    }
    void MoveFinger() {
        const float angle = 6.2831853f * static_cast<float>(_step++ % CircleFrames) / CircleFrames;
        _inject.PointerMove(_circleCentre + CircleRadius * Vec2(std::cos(angle), std::sin(angle)));
    }

    // Empty while the held puppet is on the web, limp, and the others stand.
    std::string Check() const {
        const BuiltPuppet& held = puppets[static_cast<size_t>(_held)];
        if (web->GetHeldBody() != static_cast<IDraggable*>(_part)) return "the web holds nothing, or the wrong part";
        const SpringJoint* joint = web->GetSpringJoint();
        if (!joint || joint->connectedBody.Get() != _body) return "the web's spring is not on the held part";
        if (held.ragdoll->GetPinWeight() != 0.0f) return "the held puppet is still pinned";
        for (int i = 0; i < _count; ++i) {
            if (i == _held) continue;
            const BuiltPuppet& p = puppets[static_cast<size_t>(i)];
            if (p.handler->IsKilled()) return "a standing puppet was broken";
            if (p.ragdoll->GetPinWeight() != 1.0f) return "a standing puppet lost its pins";
            for (const Muscle& m : p.ragdoll->GetMuscles())
                if (glm::length(m.body->GetPosition() - m.target->GetPosition()) > StandingTolerance)
                    return "a standing puppet fell";
        }
        return {};
    }

    const Rigidbody& GetHeldBody() const { return *_body; }

    size_t BodyCount() const {
        size_t n = 0;
        for (const BuiltPuppet& p : puppets) n += p.ragdoll->GetMuscles().size();
        return n;
    }

    std::string error;
    Engine engine;
    std::vector<BuiltPuppet> puppets;
    Camera* camera = nullptr;
    WebThrowController* web = nullptr;

private:
    void BuildWorld() {
        GameObject& ground = GameObject::Create("Ground");
        ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<BoxCollider>().size = {100.0f, 1.0f, 100.0f};
        ground.SetLayer(Layers::NameToLayer("Ground"));
        GameObject& floor = GameObject::Create("GroundMesh");
        floor.GetTransform().SetLocalScale({3.0f, 1.0f, 3.0f});
        floor.AddComponent<MeshFilter>().mesh = PrimitiveMesh::Get(PrimitiveType::Plane);
        floor.AddComponent<MeshRenderer>();
        GameObject::Create("Sun").AddComponent<Light>().GetTransform().SetEulerAngles({50, -30, 0});

        GameObject& cameraObject = GameObject::Create("LevelCamera");
        cameraObject.SetTag("MainCamera");
        // Where the levels put it, seen from the other side: 7.5 m off, 2.7 m up, looking 12 degrees down.
        cameraObject.GetTransform().SetPosition({0.0f, 2.7f, 7.5f});
        cameraObject.GetTransform().SetEulerAngles({12.0f, CameraYaw, 0.0f});
        camera = &cameraObject.AddComponent<Camera>();

        Canvas& canvas = GameObject::Create("Canvas").AddComponent<Canvas>();
        RectTransform& surfaceRect = RectTransform::CreateObject("InputSurface", &canvas.GetTransform());
        surfaceRect.Stretch();
        surfaceRect.GetGameObject().AddComponent<UiImage>().color = Color(1, 1, 1, 0);
        _surface = &surfaceRect.GetGameObject().AddComponent<InputHandling>();
    }

    // As the input tests' scene: the player below and ahead of the camera, turned as it is.
    void BuildPlayer() {
        GameObject& player = GameObject::Create("Player");
        const Transform& view = camera->GetTransform();
        player.GetTransform().SetPositionAndRotation(view.GetPosition() + view.GetRotation() * Vec3(0.0f, -2.0f, 2.0f),
                                                     view.GetRotation());
        Transform& pivot = GameObject::Create("Pivot", &player.GetTransform()).GetTransform();
        Transform& arm = GameObject::Create("PlayerArm", &pivot).GetTransform();
        arm.SetLocalPosition({0.2f, -0.2f, 0.3f});
        ArmRig::CreateSkeleton(arm);
        Animator& armAnimator = arm.GetGameObject().AddComponent<Animator>();
        auto armController = Resources::Load<AnimatorController>("Animations/Arm");
        if (!armController.Ok()) error = "the arm's animator controller did not load: " + armController.ErrorText();
        else armAnimator.controller = AssetRef<AnimatorController>("Animations/Arm", armController.Value());
        Transform& shootPos = GameObject::Create("ShootPos", &arm).GetTransform();
        shootPos.SetLocalPosition({0.0f, 0.0f, 0.7f});

        GameObject& webObject = GameObject::Create("Web");
        LineRenderer& lineRenderer = webObject.AddComponent<LineRenderer>();
        LineSmooth& line = webObject.AddComponent<LineSmooth>();
        line.lineRenderer = Ref<LineRenderer>(&lineRenderer);
        TextureAnimate& streaming = webObject.AddComponent<TextureAnimate>();

        web = &player.AddComponent<WebThrowController>();
        web->lookingPivot = Ref<Transform>(&pivot);
        web->inputHandling = Ref<InputHandling>(_surface);
        web->playerArm = Ref<Transform>(&arm);
        web->webShootPos = Ref<Transform>(&shootPos);
        web->punchAnim = Ref<Animator>(&armAnimator);
        web->lineCurve = Ref<LineSmooth>(&line);
        web->webTextureAnimator = Ref<TextureAnimate>(&streaming);
        // The main level's web (assets/Scenes/MainLevel.json).
        web->springAmount = 40000;
        web->dampingAmount = 1500;
        web->dragAmount = 2;
        web->maxDistance = 0;
        web->maxPull = 4000;
    }

    // The finger down on the held puppet's head, then held there while it goes limp.
    void Grab() {
        if (!error.empty()) return;
        const BuiltPuppet& held = puppets[static_cast<size_t>(_held)];
        _part = held.Part("head");
        if (!_part) {
            error = "the puppet has no head part";
            return;
        }
        _body = _part->GetGameObject().GetComponent<Rigidbody>();
        const Vec2 head = Vec2(camera->WorldToScreenPoint(_body->GetWorldCenterOfMass()));
        // The circle starts where the finger went down.
        _circleCentre = head - Vec2(CircleRadius, 0.0f);
        _inject.PointerDown(head);
        engine.Tick(Dt);
        ++_step;
        if (std::string problem = Check(); !problem.empty()) {
            error = "the grab failed: " + problem;
            return;
        }
        for (int i = 0; i < SettleFrames; ++i) Frame();
        if (std::string problem = Check(); !problem.empty()) error = "after the grab settled: " + problem;
    }

    int _count;
    int _held; // the fifth of the front row, in view: the end of the row when there are five
    std::filesystem::path _prefsDir;
    InputSystem& _input;
    UiPointerSource _pointer;
    InputInjector _inject;
    InputHandling* _surface = nullptr;
    DraggableProfile* _part = nullptr;
    Rigidbody* _body = nullptr;
    Vec2 _circleCentre{0.0f};
    int _step = 0;
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The floor of the level's puppets: the same feet on the same ground, with
// the controller's gains from a ragdoll as the humanoid builder makes it (the
// puppet builder keeps them), stepped as many times as the level before timing.
std::unique_ptr<RawRagdollScene> MakeFloor(int count = Puppets) {
    RawRagdollScene::Pins pins;
    RawRagdollScene::Drive drive;
    {
        Engine engine;
        const ActiveRagdoll& ragdoll = PuppetSkeleton::CreateRagdoll(GameObject::Create("Puppet"), 0);
        pins = {ragdoll.pinSpring, ragdoll.pinDamper};
        drive = {ragdoll.muscleSpring, ragdoll.muscleDamper};
    }
    auto raw = std::make_unique<RawRagdollScene>(pins, drive, Dt);
    raw->AddStaticBox({0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
    for (int i = 0; i < count; ++i) raw->AddPuppet(Feet(i, count));
    for (int i = 0; i < WarmUpFrames + 1 + SettleFrames; ++i) raw->Step();
    return raw;
}

// The raw puppets must still stand, or the floor is of different work.
void CheckFloor(benchmark::State& state, const RawRagdollScene& raw) {
    float error = 0.0f;
    for (size_t i = 0; i < raw.GetBodyCount(); ++i) error = std::max(error, raw.GetPinError(i));
    if (error > 0.05f) state.SkipWithError("the raw puppets fell");
}

// The level's frames, each after one step of the floor, so both see the same
// machine state: seconds of each, summed.
struct Interleaved {
    double floorSeconds = 0, frameSeconds = 0;
    int64_t frames = 0;
};

Interleaved Run(benchmark::State& state, Level& level, RawRagdollScene& raw) {
    Interleaved run;
    // The held part's path, to show the spring keeps it moving.
    const Rigidbody& held = level.GetHeldBody();
    Vec3 last = held.GetPosition();
    double travel = 0;
    for (auto _ : state) {
        level.MoveFinger();
        const auto t0 = Clock::now();
        raw.Step();
        const auto t1 = Clock::now();
        level.engine.Tick(Dt);
        const auto t2 = Clock::now();
        const double frame = Seconds(t2 - t1);
        run.floorSeconds += Seconds(t1 - t0);
        run.frameSeconds += frame;
        state.SetIterationTime(frame);
        ++run.frames;
        const Vec3 now = held.GetPosition();
        travel += glm::length(now - last);
        last = now;
    }
    if (std::string problem = level.Check(); !problem.empty()) state.SkipWithError(problem.c_str());
    CheckFloor(state, raw);
    state.counters["bodies"] = static_cast<double>(level.BodyCount());
    if (run.frames > 0) {
        state.counters["floor_us"] = run.floorSeconds * 1e6 / static_cast<double>(run.frames);
        state.counters["frame_us"] = run.frameSeconds * 1e6 / static_cast<double>(run.frames);
        state.counters["held_m_per_s"] = travel / (Dt * static_cast<double>(run.frames));
    }
    state.counters["frame_over_floor"] = run.floorSeconds > 0 ? run.frameSeconds / run.floorSeconds : 0.0;
    return run;
}

void BM_LevelFrame(benchmark::State& state) {
    Level level;
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    const auto raw = MakeFloor();
    Run(state, level, *raw);
}

BENCHMARK(BM_LevelFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same frame with more puppets (in rows of ten), against their own
// floor: whether the engine's cost grows with the puppets as Bullet's does.
void BM_LevelFrameScale(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Level level(count);
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    const auto raw = MakeFloor(count);
    Run(state, level, *raw);
}

BENCHMARK(BM_LevelFrameScale)->Arg(5)->Arg(10)->Arg(20)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LevelFrameSplit(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Level level(count);
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    const auto raw = MakeFloor(count);
    level.engine.SetPhaseTiming(true);
    level.engine.ResetPhaseTimes();
    const Interleaved run = Run(state, level, *raw);

    const FramePhaseTimes& t = level.engine.GetPhaseTimes();
    if (t.frames == 0) return;
    if (t.fixedSteps != t.frames) state.SkipWithError("a frame did not hold exactly one physics step");
    using P = FramePhase;
    const double toNs = 1e9 / static_cast<double>(t.frames); // seconds in all -> ns per frame
    const double physics = t[P::FixedStep] * toNs;
    const double logicFixed = t[P::FixedUpdate] * toNs;
    const double logic = (t[P::FixedUpdate] + t[P::Update] + t[P::Routines] + t[P::Tweens] + t[P::LateUpdate]) * toNs;
    const double animation = t[P::Animation] * toNs;
    const double render = t[P::Render] * toNs;
    const double other = (t[P::FrameStart] + t[P::FrameEnd]) * toNs;
    const double frame = physics + logic + animation + render + other;
    state.counters["physics_ns"] = physics;
    state.counters["logic_ns"] = logic;
    state.counters["logic_fixed_ns"] = logicFixed;
    state.counters["animation_ns"] = animation;
    state.counters["render_ns"] = render;
    state.counters["other_ns"] = other;
    state.counters["physics_share"] = physics / frame;
    state.counters["logic_share"] = logic / frame;
    state.counters["animation_share"] = animation / frame;
    state.counters["render_share"] = render / frame;
    state.counters["other_share"] = other / frame;
    state.counters["physics_over_floor"] = run.floorSeconds > 0 ? t[P::FixedStep] / run.floorSeconds : 0.0;
}

BENCHMARK(BM_LevelFrameSplit)->Arg(5)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor on its own, for its time per step outside the interleaving.
void BM_PhysicsFloor(benchmark::State& state) {
    const auto raw = MakeFloor();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        raw->Step();
        state.SetIterationTime(Seconds(Clock::now() - t0));
    }
    CheckFloor(state, *raw);
    state.counters["bodies"] = static_cast<double>(raw->GetBodyCount());
}

BENCHMARK(BM_PhysicsFloor)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration and its ratio counters for the
// summary: the median when repeated.
class Summary final : public benchmark::ConsoleReporter {
public:
    // Coloured only on a terminal: the flag --benchmark_color reaches only
    // the library's own reporter.
    Summary() : ConsoleReporter(::isatty(::fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const std::string& args = run.run_name.args;
            Kept& kept = this->runs[run.run_name.function_name + (args.empty() ? "" : "/" + args)];
            kept.microseconds = run.GetAdjustedRealTime();
            for (const char* name : {"floor_us", "frame_over_floor", "physics_over_floor", "physics_ns", "logic_ns",
                                     "logic_fixed_ns", "animation_ns", "render_ns", "other_ns"})
                if (auto it = run.counters.find(name); it != run.counters.end()) kept.counters[name] = it->second.value;
        }
    }
    struct Kept {
        double microseconds = 0; // per iteration
        std::map<std::string, double> counters;
        double Get(const char* name) const {
            auto it = counters.find(name);
            return it == counters.end() ? 0.0 : it->second;
        }
    };
    std::map<std::string, Kept> runs; // by benchmark
};

} // namespace
} // namespace wf::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wf::bench::Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    const auto& runs = summary.runs;
    if (auto it = runs.find("BM_LevelFrame"); it != runs.end())
        std::printf("BM_LevelFrame: frame %.1f us, %.3fx the floor (%.1f us, interleaved)\n", it->second.microseconds,
                    it->second.Get("frame_over_floor"), it->second.Get("floor_us"));
    // Where the frame goes beyond the floor: each phase as a share of the
    // floor, so the parts add up to the frame's ratio (less the timing's own cost).
    for (const char* n : {"5", "50"})
        if (auto it = runs.find(std::string("BM_LevelFrameSplit/") + n); it != runs.end()) {
            const auto& k = it->second;
            const double floorNs = k.Get("floor_us") * 1e3;
            auto share = [&](const char* name) { return floorNs > 0 ? k.Get(name) / floorNs : 0.0; };
            std::printf("BM_LevelFrameSplit: %s puppets, frame %.1f us, %.3fx the floor (%.1f us, interleaved)\n", n,
                        k.microseconds, k.Get("frame_over_floor"), k.Get("floor_us"));
            std::printf("BM_LevelFrameSplit: %s puppets, over the floor: physics phase %.3f, logic %.3f (fixed %.3f), "
                        "animation %.3f, render %.3f, other %.3f\n",
                        n, k.Get("physics_over_floor"), share("logic_ns"), share("logic_fixed_ns"),
                        share("animation_ns"), share("render_ns"), share("other_ns"));
        }
    for (const char* n : {"5", "10", "20", "50"})
        if (auto it = runs.find(std::string("BM_LevelFrameScale/") + n); it != runs.end())
            std::printf("BM_LevelFrameScale: %s puppets, frame %.1f us, %.3fx the floor (%.1f us, interleaved)\n", n,
                        it->second.microseconds, it->second.Get("frame_over_floor"), it->second.Get("floor_us"));
    if (auto it = runs.find("BM_PhysicsFloor"); it != runs.end())
        std::printf("BM_PhysicsFloor: %.1f us a step on its own\n", it->second.microseconds);
    benchmark::Shutdown();
    return 0;
}
