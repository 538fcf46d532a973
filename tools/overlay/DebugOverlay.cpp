/*
 * Draws an ImGui debug layer over the running game: collision shapes and joints as lines, a window
 * with frame timings and time controls, and an object inspector. SetShown switches it and the
 * stats sampling on and off together, and HandleEvent runs ImGui's view of the input first, so its
 * return value tells the caller whether the overlay took the event. DrawFrame stores the frame
 * rectangle, gathers stats and shapes, then builds and renders the ImGui frame. Picking and line
 * drawing both rely on that stored rectangle and on PixelScale to convert between window units,
 * drawable pixels and camera pixels. With no window it still lays everything out, but sends
 * nothing to OpenGL.
 */
#include "tools/overlay/DebugOverlay.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "game/input/WebThrowController.h"
#include "tools/overlay/LevelSaver.h"
#include "tools/overlay/ObjectPicker.h"

namespace wf {
namespace {

ImU32 ToImColor(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// The parts of the frame graph, bottom to top, with their colours.
struct Part {
    const char* name;
    // A pointer to member, so one loop can read the same part from any FrameSplit, whether the
    // latest or one from the history.
    float FrameSplit::*ms;
    ImU32 color;
};
const Part Parts[] = {
    {"physics", &FrameSplit::physics, IM_COL32(90, 170, 255, 255)},
    {"game", &FrameSplit::game, IM_COL32(120, 220, 120, 255)},
    {"animation", &FrameSplit::animation, IM_COL32(240, 200, 80, 255)},
    {"render", &FrameSplit::render, IM_COL32(240, 110, 110, 255)},
    {"other", &FrameSplit::other, IM_COL32(160, 160, 160, 255)},
};

// Returns the spring of the first active controller that has one, or null while no web is
// attached; DrawFrame hands it to the shape gathering.
const Joint* WebSpring(Engine& engine) {
    for (const auto& object : engine.GetObjects())
        if (object && object->IsActiveInHierarchy())
            if (auto* web = object->GetComponent<WebThrowController>())
                if (SpringJoint* spring = web->GetSpringJoint()) return spring;
    return nullptr;
}

ImGuiContext* MakeContext() {
    IMGUI_CHECKVERSION();
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Window positions are not worth a file in the player's working folder.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The game shows through: the overlay sits on a phone-shaped window.
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = 0.72f;
    ImGui::GetStyle().Colors[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0.25f);
    return context;
}

} // namespace

DebugOverlay::DebugOverlay(int width, int height) : _display(static_cast<float>(width), static_cast<float>(height)) {
    _context = MakeContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(_display.x, _display.y);
    // Without a renderer the font atlas is still needed to lay text out.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Called for its side effect of building the atlas; the pixels it returns go unused.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // Covers the whole display until the first DrawFrame replaces it, so PickAt has a usable
    // rectangle before then.
    _frame = {0, 0, width, height};
}

// The two backends start in order, and if the second fails the first is shut down again. After
// either failure the context is destroyed and _context stays null, which makes SetShown do nothing
// and the destructor return early. The window is kept by pointer and must outlive the overlay.
DebugOverlay::DebugOverlay(Window& window) : _window(&window) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    _context = MakeContext();
    const char* glsl = window.IsGles() ? "#version 300 es" : "#version 330 core";
    if (!ImGui_ImplSDL2_InitForOpenGL(window.GetSdlWindow(), SDL_GL_GetCurrentContext())) {
        Log::Warning("debug overlay: off, the SDL backend did not start");
    } else if (!ImGui_ImplOpenGL3_Init(glsl)) {
        ImGui_ImplSDL2_Shutdown();
        Log::Warning("debug overlay: off, the OpenGL 3 backend did not start");
    } else {
        _backends = true;
        _inspector.SetLevelSaver(
            [](const LevelEdits& edits) { return LevelSaver::SaveLevelInPlay(Engine::Current(), edits); });
    }
    if (!_backends) {
        ImGui::DestroyContext(_context);
        _context = nullptr;
        ImGui::SetCurrentContext(previous);
    }
}

// The backends find their state through the current context, so this one is made current first,
// and they shut down in the reverse of their starting order before it is destroyed.
DebugOverlay::~DebugOverlay() {
    if (!_context) return;
    ImGui::SetCurrentContext(_context);
    if (_backends) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(_context);
}

void DebugOverlay::SetShown(bool shown, Engine& engine) {
    // Because of this test _shown can never become true without a context, and each Stop follows a
    // Start.
    if (!_context || shown == _shown) return;
    _shown = shown;
    if (shown) {
        _stats.Start(engine);
    } else {
        // Hidden, the game runs as a player sees it.
        _stats.Stop(engine);
        // A fresh TimeControl drops any pause or changed speed left from the overlay.
        _time = TimeControl();
    }
}

// Drawable pixels per window unit: a window 400 units wide with an 800 pixel drawable gives 2.
// Without a window, or when its size is zero, it falls back to 1, so callers can divide by it.
Vec2 DebugOverlay::PixelScale() const {
    if (!_window) return {1, 1};
    int w = 0, h = 0;
    SDL_GetWindowSize(_window->GetSdlWindow(), &w, &h);
    if (w <= 0 || h <= 0) return {1, 1};
    return {static_cast<float>(_window->GetDrawableWidth()) / w, static_cast<float>(_window->GetDrawableHeight()) / h};
}

bool DebugOverlay::HandleEvent(const SDL_Event& event, Engine& engine) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F3) {
        // Key repeats are swallowed without toggling, or holding F3 would flicker the overlay.
        if (!event.key.repeat) {
            if (!_context) Log::Warning("debug overlay: not available in this window");
            SetShown(!_shown, engine);
        }
        return true;
    }
    if (!_shown) return false;
    ImGui::SetCurrentContext(_context);
    // The backend gets the event even when false is returned below, so ImGui's picture of buttons
    // and keys stays complete.
    if (_backends) ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // ImGui works this flag out in NewFrame, so it describes the last frame drawn.
        if (io.WantCaptureMouse) return true;
        if (event.button.button == SDL_BUTTON_RIGHT) {
            PickAt(engine, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            return true;
        }
        return false;
    case SDL_MOUSEBUTTONUP:
        // The right button's release is taken wherever it happens, since its press was taken too
        // and the game would otherwise see half a click.
        return event.button.button == SDL_BUTTON_RIGHT || io.WantCaptureMouse;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The window's own keys (F11, F12) work while a field is being typed into.
        if (event.key.keysym.sym >= SDLK_F1 && event.key.keysym.sym <= SDLK_F12) return false;
        return io.WantCaptureKeyboard;
    case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
    default:
        return false;
    }
}

// Takes window units from the top left. A click that meets nothing returns false and leaves the
// current selection alone.
bool DebugOverlay::PickAt(Engine& engine, float x, float y) {
    Camera* camera = Camera::GetMain();
    PhysicsWorld* world = engine.FindSystem<PhysicsWorld>();
    if (!camera || !world) return false;
    const Vec2 scale = PixelScale();
    const float drawableHeight = _window ? static_cast<float>(_window->GetDrawableHeight()) : _display.y;
    // Flips y and moves the origin to the frame's bottom-left corner. With scale 2, a drawable
    // 1600 high and a frame at (0, 100), a click at (100, 200) becomes (200, 1600 - 400 - 100) =
    // (200, 1100).
    const Vec2 screen(x * scale.x - static_cast<float>(_frame.x),
                      drawableHeight - y * scale.y - static_cast<float>(_frame.y));
    GameObject* picked = ObjectPicker::Pick(*world, *camera, screen);
    if (picked) _inspector.Select(picked);
    return picked != nullptr;
}

// Needs a live context. The frame rectangle is stored and the shapes gathered before
// DrawWorldLines, which reads both.
void DebugOverlay::DrawFrame(Engine& engine, float realDelta, const PixelRect& frame) {
    ImGui::SetCurrentContext(_context);
    _frame = frame;
    _stats.Sample(engine, realDelta);
    if (PhysicsWorld* world = engine.FindSystem<PhysicsWorld>()) _shapes.Gather(*world, _shapeOptions, WebSpring(engine));
    if (_backends) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // The backend reads the pointer from the desktop's and the window's
        // positions, which an X server without a window manager reports
        // apart; SDL's own window-relative position is the one the game uses.
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        if (SDL_GetMouseFocus() == _window->GetSdlWindow())
            ImGui::GetIO().MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    } else {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(_display.x, _display.y);
        // ImGui needs a time step above zero, so a zero or negative delta counts as a sixtieth of
        // a second.
        io.DeltaTime = realDelta > 0 ? realDelta : 1.0f / 60;
    }
    ImGui::NewFrame();
    DrawWorldLines(engine);
    DrawStatsWindow();
    _inspector.Draw(engine);
    ImGui::Render();
    if (_backends) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DebugOverlay::DrawWorldLines(Engine&) {
    const Camera* camera = Camera::GetMain();
    if (!camera) return;
    const Vec2 scale = PixelScale();
    const float drawableHeight = _window ? static_cast<float>(_window->GetDrawableHeight()) : _display.y;
    const Transform& eye = camera->GetGameObject().GetTransform();
    const Vec3 origin = eye.GetPosition();
    const Vec3 forward = eye.GetRotation() * Vec3(0, 0, 1);
    const float nearest = camera->nearClipPlane;
    // The inverse of the conversion in PickAt: from camera pixels, y up, to window units, y down.
    auto toScreen = [&](const Vec3& world) {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return ImVec2((static_cast<float>(_frame.x) + s.x) / scale.x,
                      (drawableHeight - static_cast<float>(_frame.y) - s.y) / scale.y);
    };
    // The background list lies behind every ImGui window, so lines never cover the panels.
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const ImVec2 clipMin(static_cast<float>(_frame.x) / scale.x,
                         (drawableHeight - static_cast<float>(_frame.y + _frame.height)) / scale.y);
    const ImVec2 clipMax(static_cast<float>(_frame.x + _frame.width) / scale.x,
                         (drawableHeight - static_cast<float>(_frame.y)) / scale.y);
    list->PushClipRect(clipMin, clipMax, true);
    for (const DebugLine& line : _shapes.Lines()) {
        // Cut at the near plane: a point behind the camera projects mirrored.
        Vec3 a = line.a, b = line.b;
        // Signed distances past the near plane; negative means the end lies in front of that
        // plane, on the eye's side.
        const float da = glm::dot(a - origin, forward) - nearest, db = glm::dot(b - origin, forward) - nearest;
        if (da < 0 && db < 0) continue;
        // Moves the hidden end along the line to the plane. With da = -1 and db = 3 the fraction
        // is -1 / -4 = 0.25, a quarter of the way to b. The signs differ here, so the divisor
        // cannot be zero.
        if (da < 0) a = a + (b - a) * (da / (da - db));
        else if (db < 0) b = b + (a - b) * (db / (db - da));
        list->AddLine(toScreen(a), toScreen(b), ToImColor(line.color), 1.5f);
    }
    list->PopClipRect();
}

void DebugOverlay::DrawStatsWindow() {
    // Applies once per run, as no ini file restores a position; after that the window stays where
    // it is dragged.
    ImGui::SetNextWindowPos(ImVec2(4, 4), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(400, 250), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Debug (F3)")) {
        // ImGui wants End even when Begin returns false, as it does for a collapsed window.
        ImGui::End();
        return;
    }
    const SceneCounts& n = _stats.GetCounts();
    const FrameSplit& last = _stats.GetLast();
    ImGui::Text("%.0f fps   frame %.2f ms", _stats.GetFps(), last.Total());
    ImGui::Text("puppets %zu  bodies %zu  colliders %zu", n.puppets, n.bodies, n.colliders);
    ImGui::Text("draw calls %d  objects %zu", n.drawCalls, n.objects);
    DrawFrameGraph();

    ImGui::TextUnformatted("speed");
    for (float speed : TimeControl::Speeds) {
        ImGui::SameLine();
        char label[16];
        std::snprintf(label, sizeof label, "%gx", speed);
        // Lit by exact equality, so a speed outside the Speeds list would light no button.
        if (ImGui::RadioButton(label, _time.GetSpeed() == speed)) _time.SetSpeed(speed);
    }
    ImGui::SameLine();
    bool paused = _time.IsPaused();
    if (ImGui::Checkbox("pause", &paused)) _time.SetPaused(paused);
    ImGui::SameLine();
    if (ImGui::Button("step")) _time.Step();

    // DrawFrame gathers shapes before this window is drawn, so a changed box takes effect in the
    // next frame.
    ImGui::Checkbox("colliders", &_shapeOptions.colliders);
    ImGui::SameLine();
    ImGui::Checkbox("triggers", &_shapeOptions.triggers);
    ImGui::SameLine();
    ImGui::Checkbox("joints", &_shapeOptions.joints);
    ImGui::SameLine();
    ImGui::Checkbox("contacts", &_shapeOptions.contacts);
    ImGui::Text("%zu contact points, %zu joints", _shapes.ContactCount(), _shapes.JointCount());
    // The layers of what is drawn, in their colours.
    if (ImGui::TreeNode("layer colours")) {
        for (int layer = 0; layer < LayerCount; ++layer) {
            const std::string& name = Layers::LayerToName(layer);
            if (name.empty()) continue;
            const Color c = DebugShapes::LayerColor(layer);
            ImGui::TextColored(ImVec4(c.r, c.g, c.b, 1), "%d %s", layer, name.c_str());
        }
        ImGui::TreePop();
    }
    ImGui::End();
}

void DebugOverlay::DrawFrameGraph() {
    // Stacked bars, one per frame, oldest on the left; the line marks 60 fps.
    constexpr float TopMs = 33.3f, SixtyFpsMs = 16.7f;
    const ImVec2 size(ImGui::GetContentRegionAvail().x, 60);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Drawing into the list does not move the layout cursor; this reserves the space so the text
    // below does not land on the graph.
    ImGui::Dummy(size);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), IM_COL32(20, 20, 20, 200));
    const size_t count = _stats.GetHistoryCount();
    // Divides by the full history length, not the filled count, so bars keep their width while the
    // history fills up from the right edge.
    const float barWidth = size.x / static_cast<float>(OverlayStats::HistoryLength);
    for (size_t i = 0; i < count; ++i) {
        const FrameSplit& f = _stats.GetHistory(i);
        const float x = at.x + size.x - static_cast<float>(count - i) * barWidth;
        float bottom = at.y + size.y;
        for (const Part& part : Parts) {
            // Each part takes only the room left above the previous one. At 60 units high, 20 ms
            // of physics fills 36; another 20 ms of game is cut from 36 to the remaining 24, and
            // later parts get zero and are skipped.
            const float h = std::min(f.*part.ms / TopMs * size.y, bottom - at.y);
            if (h <= 0) continue;
            list->AddRectFilled(ImVec2(x, bottom - h), ImVec2(x + std::max(1.0f, barWidth - 0.5f), bottom), part.color);
            bottom -= h;
        }
    }
    const float sixty = at.y + size.y - SixtyFpsMs / TopMs * size.y;
    list->AddLine(ImVec2(at.x, sixty), ImVec2(at.x + size.x, sixty), IM_COL32(255, 255, 255, 90));
    for (const Part& part : Parts) {
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(part.color), "%s %.2f", part.name, _stats.GetLast().*part.ms);
        // Compares addresses to find the last entry, so the loop variable must stay a reference.
        if (&part != &Parts[std::size(Parts) - 1]) ImGui::SameLine();
    }
}

} // namespace wf
