// Phase timing: off it accounts nothing; on, each phase of the frame gets the
// time spent in it (every spin below lands in its own phase) and the phases
// together are no more than the time spent in Tick.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace wf {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds each phase spins for, all different, so time landing in the
// wrong phase leaves the right one short.
constexpr double FrameStartMs = 0.5, FixedUpdateMs = 1.0, FixedStepMs = 1.5, UpdateMs = 2.0, RoutinesMs = 2.5,
                 TweensMs = 3.0, AnimationMs = 3.5, LateUpdateMs = 4.0, RenderMs = 4.5, FrameEndMs = 5.0;

void Spin(double ms) {
    const auto until = Clock::now() + std::chrono::duration<double, std::milli>(ms);
    while (Clock::now() < until) {}
}

struct SpinningSystem : EngineSystem {
    void OnFrameStart() override { Spin(FrameStartMs); }
    void OnFixedStep(float) override { Spin(FixedStepMs); }
    void OnTweens() override { Spin(TweensMs); }
    void OnAnimation() override { Spin(AnimationMs); }
    void OnRender() override { Spin(RenderMs); }
    void OnFrameEnd() override { Spin(FrameEndMs); }
};

struct Spinner : Component {
    void Start() override { StartRoutine(EveryFrame()); }
    void FixedUpdate() override { Spin(FixedUpdateMs); }
    void Update() override { Spin(UpdateMs); }
    void LateUpdate() override { Spin(LateUpdateMs); }
    Routine EveryFrame() {
        for (;;) {
            Spin(RoutinesMs);
            co_await NextFrame{};
        }
    }
};

double Ms(const FramePhaseTimes& t, FramePhase p) { return t[p] * 1e3; }

TEST(PhaseTiming, OffByDefaultAndAccountsNothing) {
    Engine engine;
    SpinningSystem system;
    engine.AddSystem(system);
    GameObject::Create("S").AddComponent<Spinner>();
    engine.Tick(0.02f);
    EXPECT_FALSE(engine.IsPhaseTiming());
    const FramePhaseTimes& t = engine.GetPhaseTimes();
    for (double s : t.seconds) EXPECT_EQ(s, 0.0);
    EXPECT_EQ(t.frames, 0u);
    EXPECT_EQ(t.fixedSteps, 0u);
    engine.RemoveSystem(system);
}

TEST(PhaseTiming, EachPhaseGetsItsOwnTimeAndTogetherNoMoreThanTheTick) {
    Engine engine;
    SpinningSystem system;
    engine.AddSystem(system);
    GameObject::Create("S").AddComponent<Spinner>();
    engine.Tick(0.02f); // Start and the routine's first run happen here
    engine.SetPhaseTiming(true);
    engine.ResetPhaseTimes();

    // Two frames, three fixed steps between them.
    const auto t0 = Clock::now();
    engine.Tick(0.02f);
    engine.Tick(0.04f);
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();

    const FramePhaseTimes& t = engine.GetPhaseTimes();
    EXPECT_EQ(t.frames, 2u);
    EXPECT_EQ(t.fixedSteps, 3u);
    EXPECT_GE(Ms(t, FramePhase::FrameStart), 2 * FrameStartMs);
    EXPECT_GE(Ms(t, FramePhase::FixedUpdate), 3 * FixedUpdateMs);
    EXPECT_GE(Ms(t, FramePhase::FixedStep), 3 * FixedStepMs);
    EXPECT_GE(Ms(t, FramePhase::Update), 2 * UpdateMs);
    EXPECT_GE(Ms(t, FramePhase::Routines), 2 * RoutinesMs);
    EXPECT_GE(Ms(t, FramePhase::Tweens), 2 * TweensMs);
    EXPECT_GE(Ms(t, FramePhase::Animation), 2 * AnimationMs);
    EXPECT_GE(Ms(t, FramePhase::LateUpdate), 2 * LateUpdateMs);
    EXPECT_GE(Ms(t, FramePhase::Render), 2 * RenderMs);
    EXPECT_GE(Ms(t, FramePhase::FrameEnd), 2 * FrameEndMs);
    double sumMs = 0;
    for (double s : t.seconds) sumMs += s * 1e3;
    EXPECT_LE(sumMs, wallMs) << "the phases tile the Tick; none is counted twice";

    // Reset clears; off, frames go by unaccounted.
    engine.ResetPhaseTimes();
    engine.SetPhaseTiming(false);
    engine.Tick(0.02f);
    for (double s : engine.GetPhaseTimes().seconds) EXPECT_EQ(s, 0.0);
    EXPECT_EQ(engine.GetPhaseTimes().frames, 0u);
    engine.RemoveSystem(system);
}

} // namespace
} // namespace wf
