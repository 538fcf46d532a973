#pragma once
// The numbers the debug overlay shows, gathered headless: frames per second,
// where each frame's time went (physics, game code, animation, render, the
// rest) over the last frames, and what the scene holds (objects, bodies,
// colliders, puppets, the renderer's draw calls). While it samples, the
// engine's phase timing is on; Stop turns it off again so that a hidden
// overlay costs the frame nothing.
#include <array>
#include <cstddef>
#include <cstdint>

namespace wf {

class Engine;

struct FrameSplit {
    // Milliseconds of real time in one frame.
    float physics = 0;   // systems' fixed steps: the world step and its contact callbacks
    float game = 0;      // components' FixedUpdate, Update, LateUpdate, delayed calls, routines, tweens
    float animation = 0; // animators and IK
    float render = 0;    // culling, draw lists and the backend's calls
    float other = 0;     // input and scene changes at frame start, destruction at frame end
    float Total() const { return physics + game + animation + render + other; }
};

struct SceneCounts {
    size_t objects = 0;
    size_t bodies = 0;
    size_t colliders = 0;
    size_t puppets = 0; // active puppets in the scene
    int drawCalls = 0;  // of the last frame drawn
};

class OverlayStats {
public:
    static constexpr size_t HistoryLength = 120;

    // Phase timing on from the next frame.
    void Start(Engine& engine);
    void Stop(Engine& engine);
    bool IsSampling() const { return _sampling; }

    // After a Tick: takes the phase times that frame added and counts the scene.
    void Sample(Engine& engine, float realDelta);

    float GetFps() const;
    const FrameSplit& GetLast() const { return _last; }
    // Oldest first: frame `i` of the last GetHistoryCount().
    const FrameSplit& GetHistory(size_t i) const;
    size_t GetHistoryCount() const { return _count; }
    const SceneCounts& GetCounts() const { return _counts; }

    static SceneCounts Count(Engine& engine);

private:
    bool _sampling = false;
    FrameSplit _last;
    std::array<FrameSplit, HistoryLength> _history{};
    std::array<float, HistoryLength> _deltas{};
    size_t _next = 0, _count = 0;
    SceneCounts _counts;
};

} // namespace wf
