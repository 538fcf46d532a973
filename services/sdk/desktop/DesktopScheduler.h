#pragma once
// The desktop services' clock: work due after some real seconds runs on the
// game thread at the start of a frame, the way an SDK's answers arrive after
// a network round trip. Real (unscaled) time, so a paused or slowed game does
// not slow its services. It also watches the application's focus and tells
// the desktop ads SDK, which turns it into foreground/background.
//
// One per engine (Engine::GetSystem); work queued on an engine that goes
// away is dropped with it.
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "services/sdk/Signal.h"

namespace wf {

class DesktopScheduler : public EngineSystem {
public:
    explicit DesktopScheduler(Engine& engine) : _engine(engine), _focused(engine.GetApplication().focused) {}

    // The current engine's scheduler (made on first use).
    static DesktopScheduler& Current();

    // Runs `work` on the game thread once `seconds` of real time have passed
    // (at the next frame start for 0).
    void After(double seconds, std::function<void()> work);
    size_t Pending() const { return _queue.size(); }

    // Any engine's focus change, as seen at a frame start.
    static Signal<bool>& FocusChanged();

    void OnFrameStart() override;

private:
    struct Item {
        double due;
        unsigned long long order;
        std::function<void()> work;
    };
    Engine& _engine;
    bool _focused;
    unsigned long long _nextOrder = 0;
    std::vector<Item> _queue;
};

} // namespace wf
