// The engine's physics layer against raw Bullet on the same scene: rows of
// 12-link chains joined by 6-DOF springs (ChainLayout), N chains, stepped
// interleaved so both see the same machine state. The time reported is the
// engine's frame with one fixed step; the counters give both per-step costs
// and their ratio, engine_over_raw, which is the number to watch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/physics/ChainLayout.h"
#include "bench/physics/RawBulletScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"

namespace wf::bench {
namespace {

// RawBulletScene is built with its own default step of 0.02 s, not from this constant, so a change
// here must be made there too or the two sides simulate different lengths of time.
constexpr float Dt = 0.02f;

// Returns the joint numbers chain by chain, for SetJointTarget. Shapes, poses, limits and drives
// must stay matched with BuildEngine, or the ratio compares different work.
std::vector<int> BuildRaw(RawBulletScene& scene, const ChainLayout& layout, int chains) {
    // The centre lies half the 1 m thickness below the surface: -0.5 - 0.5 = -1.0 puts the top at
    // floorTop.
    scene.AddStaticBox({0.0f, layout.floorTop - 0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
    RawBulletScene::JointSettings settings;
    settings.lowTwist = -layout.twist;
    settings.highTwist = layout.twist;
    settings.swing1 = layout.swing1;
    settings.swing2 = layout.swing2;
    settings.spring = layout.spring;
    settings.damper = layout.damper;
    std::vector<int> joints;
    for (int c = 0; c < chains; ++c) {
        // AddJoint reads -1 as the world, so each chain's first link is pinned in place and no
        // chain is joined to the one before.
        int previous = -1;
        for (int i = 0; i < layout.links; ++i) {
            const int body = scene.AddCapsule(layout.LinkCentre(c, i), Quat(1, 0, 0, 0), layout.linkRadius,
                                              layout.linkLength, 0, layout.linkMass);
            // The near end of the link: link 1 has its centre at x = 0.375, so its pivot is 0.25,
            // where link 0 ends.
            const Vec3 pivot = layout.LinkCentre(c, i) - Vec3(0.5f * layout.linkLength, 0.0f, 0.0f);
            joints.push_back(scene.AddJoint(previous, body, pivot, Quat(1, 0, 0, 0), settings));
            previous = body;
        }
    }
    return joints;
}

std::vector<ConfigurableJoint*> BuildEngine(const ChainLayout& layout, int chains) {
    GameObject& floor = GameObject::Create("Floor");
    floor.GetTransform().SetPosition({0.0f, layout.floorTop - 0.5f, 0.0f});
    floor.AddComponent<BoxCollider>().size = {100.0f, 1.0f, 100.0f};
    std::vector<ConfigurableJoint*> joints;
    for (int c = 0; c < chains; ++c) {
        Rigidbody* previous = nullptr;
        for (int i = 0; i < layout.links; ++i) {
            GameObject& link = GameObject::Create("Link");
            link.GetTransform().SetPosition(layout.LinkCentre(c, i));
            auto& capsule = link.AddComponent<CapsuleCollider>();
            capsule.radius = layout.linkRadius;
            capsule.height = layout.linkLength;
            capsule.direction = 0;
            Rigidbody& body = link.AddComponent<Rigidbody>();
            body.mass = layout.linkMass;
            auto& joint = link.AddComponent<ConfigurableJoint>();
            // Null for the first link of a chain, the counterpart of -1 in BuildRaw.
            joint.connectedBody.Reset(previous);
            // Local to the link, unlike the world pivot in BuildRaw; the links are created
            // unrotated, so -0.125 along X names the same point.
            joint.anchor = {-0.5f * layout.linkLength, 0.0f, 0.0f};
            joint.lowTwistLimit = -layout.twist;
            joint.highTwistLimit = layout.twist;
            joint.swing1Limit = layout.swing1;
            joint.swing2Limit = layout.swing2;
            joint.SetDrive(layout.spring, layout.damper);
            joints.push_back(&joint);
            previous = &body;
        }
    }
    return joints;
}

void BM_ChainsEngineOverRaw(benchmark::State& state) {
    const int chains = static_cast<int>(state.range(0));
    const ChainLayout layout;
    RawBulletScene raw;
    const std::vector<int> rawJoints = BuildRaw(raw, layout, chains);
    Engine engine;
    const std::vector<ConfigurableJoint*> joints = BuildEngine(layout, chains);

    using Clock = std::chrono::steady_clock;
    double rawSeconds = 0, engineSeconds = 0;
    int step = 0;
    // Differs from the first wanted angle, 20, so the drives are set on the first pass; after that
    // they change at steps 50, 100 and so on.
    float target = 0.0f;
    for (auto _ : state) {
        const float wanted = layout.TargetAt(step);
        if (wanted != target) {
            target = wanted;
            const Quat rotation = math::Euler({0.0f, 0.0f, target});
            // The raw joint takes radians, 20 degrees being about 0.349, while the engine joint
            // takes a rotation. Both loops run before t0, so neither side is charged for them.
            for (int j : rawJoints) raw.SetJointTarget(j, {0.0f, 0.0f, target * math::Deg2Rad});
            for (ConfigurableJoint* j : joints) j->SetTargetRotation(rotation);
        }
        const auto t0 = Clock::now();
        raw.Step();
        const auto t1 = Clock::now();
        engine.Tick(Dt);
        const auto t2 = Clock::now();
        const double r = std::chrono::duration<double>(t1 - t0).count();
        const double e = std::chrono::duration<double>(t2 - t1).count();
        rawSeconds += r;
        engineSeconds += e;
        // With UseManualTime this is the only time the library counts, so the raw step leaves the
        // reported figure alone.
        state.SetIterationTime(e);
        ++step;
    }
    // Dynamic bodies only, without the floor: 50 chains of 12 links give 600.
    state.counters["bodies"] = static_cast<double>(raw.GetBodyCount());
    state.counters["raw_us"] = benchmark::Counter(rawSeconds * 1e6 / step);
    state.counters["engine_us"] = benchmark::Counter(engineSeconds * 1e6 / step);
    // A ratio of totals, not a mean of per-step ratios, so one very short raw step cannot distort
    // it.
    state.counters["engine_over_raw"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0.0;
}

BENCHMARK(BM_ChainsEngineOverRaw)->Arg(1)->Arg(5)->Arg(10)->Arg(25)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace wf::bench

BENCHMARK_MAIN();
