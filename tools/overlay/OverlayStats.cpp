/*
 * Keeps time splits and real frame durations in two ring buffers that share one write index and
 * one count. Start clears the engine's phase times and every sample taken while sampling clears
 * them again, so an entry holds only the time added since the one before. Scene counts are taken
 * anew on each call, sampling or not.
 */
#include "tools/overlay/OverlayStats.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "game/puppets/PuppetHandler.h"

namespace wf {

void OverlayStats::Start(Engine& engine) {
    engine.ResetPhaseTimes();
    engine.SetPhaseTiming(true);
    _sampling = true;
}

void OverlayStats::Stop(Engine& engine) {
    engine.SetPhaseTiming(false);
    engine.ResetPhaseTimes();
    _sampling = false;
    // Empties the ring without touching its entries: with a count of 0 none of them is read by
    // GetFps.
    _count = _next = 0;
}

void OverlayStats::Sample(Engine& engine, float realDelta) {
    _counts = Count(engine);
    if (!_sampling) return;
    const FramePhaseTimes& t = engine.GetPhaseTimes();
    auto ms = [&](std::initializer_list<FramePhase> phases) {
        double s = 0;
        for (FramePhase p : phases) s += t[p];
        return static_cast<float>(s * 1000.0);
    };
    _last.physics = ms({FramePhase::FixedStep});
    _last.game = ms({FramePhase::FixedUpdate, FramePhase::Update, FramePhase::Routines, FramePhase::Tweens,
                     FramePhase::LateUpdate});
    _last.animation = ms({FramePhase::Animation});
    _last.render = ms({FramePhase::Render});
    _last.other = ms({FramePhase::FrameStart, FramePhase::FrameEnd});
    engine.ResetPhaseTimes();
    _history[_next] = _last;
    _deltas[_next] = realDelta;
    _next = (_next + 1) % HistoryLength;
    if (_count < HistoryLength) ++_count;
}

float OverlayStats::GetFps() const {
    double seconds = 0;
    for (size_t i = 0; i < _count; ++i) seconds += _deltas[i];
    // Frames divided by their summed time, not a mean of rates: 120 frames over 2 seconds give 60.
    // An empty ring gives 0.
    return seconds > 0 ? static_cast<float>(static_cast<double>(_count) / seconds) : 0.0f;
}

const FrameSplit& OverlayStats::GetHistory(size_t i) const {
    // Adding the length first keeps the unsigned subtraction from wrapping. With 3 entries and
    // _next at 3, frame 0 is (3 + 120 - 3) % 120 = 0; with a full ring it is _next itself. `i`
    // must be below _count.
    return _history[(_next + HistoryLength - _count + i) % HistoryLength];
}

SceneCounts OverlayStats::Count(Engine& engine) {
    SceneCounts counts;
    counts.objects = engine.ObjectCount();
    if (const PhysicsWorld* world = engine.FindSystem<PhysicsWorld>()) {
        counts.bodies = world->GetBodyCount();
        counts.colliders = world->GetColliderCount();
    }
    if (const RenderSystem* render = engine.FindSystem<RenderSystem>())
        counts.drawCalls = render->GetLastFrameStats().drawCalls;
    for (const auto& object : engine.GetObjects())
        if (object && object->IsActiveInHierarchy() && object->GetComponent<PuppetHandler>()) ++counts.puppets;
    return counts;
}

} // namespace wf
