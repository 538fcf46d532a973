#pragma once
// The designers' debug overlay, shown and hidden with F3 in the window
// (Dear ImGui on its SDL2 and OpenGL 3 backends):
//   - what the physics sees drawn over the game: colliders and triggers as
//     wireframes in their layer's colour, joints and the web's spring,
//     contact points (DebugShapes);
//   - fps, the frame's split into physics, game, animation and render as a
//     small graph, and the counts of objects, bodies, puppets and draw calls
//     (OverlayStats);
//   - slow motion (0.25x, 0.1x), pause and single physics steps (TimeControl);
//   - the inspector (Inspector): a right-click in the game picks the object
//     under the pointer; in the window its Save writes the level in play
//     back to its file (LevelSaver).
// Hidden, it costs a frame one test of a flag per call: the engine's phase
// timing is off, nothing is gathered and ImGui starts no frame; of the
// window's events only F3 is looked at.
//
// Made without a window it has an ImGui context and no backend: Frame builds
// the whole interface and renders it to draw data that nothing draws (tests).
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"
#include "tools/overlay/DebugShapes.h"
#include "tools/overlay/Inspector.h"
#include "tools/overlay/OverlayStats.h"
#include "tools/overlay/TimeControl.h"

union SDL_Event;
struct ImGuiContext;

namespace wf {

class Engine;
class Window;
struct TimeState;

class DebugOverlay {
public:
    // Headless, with a display of `width` x `height` points.
    DebugOverlay(int width = 540, int height = 960);
    // On the window's GL context. The overlay stays off for good (with a
    // warning) when the backends cannot start.
    explicit DebugOverlay(Window& window);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    bool IsAvailable() const { return _context != nullptr; }
    bool IsShown() const { return _shown; }
    void SetShown(bool shown, Engine& engine);

    // Every window event goes through here first; true when the overlay took
    // it and the game must not see it (F3, and while shown: the pointer over
    // the overlay, keys typed into it, the right-click that picks).
    bool HandleEvent(const SDL_Event& event, Engine& engine);

    // The real seconds to hand the engine this frame.
    float GameDelta(float realDelta, const TimeState& time) {
        return _shown ? _time.GameDelta(realDelta, time) : realDelta;
    }

    // After the engine's frame, before the picture is shown or saved.
    // `frame`: where the game's frame sits in the drawable (pixels, bottom-up).
    void Frame(Engine& engine, float realDelta, const PixelRect& frame) {
        if (_shown) DrawFrame(engine, realDelta, frame);
    }

    // Selects the object under a point of the window (points, top-down, as
    // SDL gives them) in the last frame drawn; false when nothing is there.
    bool PickAt(Engine& engine, float x, float y);

    Inspector& GetInspector() { return _inspector; }
    TimeControl& GetTimeControl() { return _time; }
    const OverlayStats& GetStats() const { return _stats; }
    const DebugShapes& GetShapes() const { return _shapes; }
    DebugShapes::Options& GetShapeOptions() { return _shapeOptions; }

private:
    void DrawFrame(Engine& engine, float realDelta, const PixelRect& frame);
    void DrawWorldLines(Engine& engine);
    void DrawStatsWindow();
    void DrawFrameGraph();
    // Drawable pixels per window point.
    Vec2 PixelScale() const;

    ImGuiContext* _context = nullptr;
    Window* _window = nullptr; // null when headless
    bool _backends = false;
    bool _shown = false;
    PixelRect _frame;
    Vec2 _display{540, 960}; // window points, headless

    Inspector _inspector;
    TimeControl _time;
    OverlayStats _stats;
    DebugShapes _shapes;
    DebugShapes::Options _shapeOptions;
};

} // namespace wf
