#pragma once
// The game's one SDL2 window and its OpenGL context, current on the main
// thread for the window's whole life. Portrait 9:16 by default (540 x 960),
// resizable, optionally fullscreen; vsync is off (FramePacer paces frames).
// Asks for OpenGL 3.3 core, else OpenGL ES 3.0 (or the other way round when
// WindowOptions::gles asks for ES, as a phone has it); shader bodies are
// written for both and only the first lines (GetShaderHeader) differ.
// With SDL_VIDEODRIVER=offscreen, or with no display (SDL then chooses the
// offscreen driver), it renders through EGL with Mesa's llvmpipe: screenshots
// and tests need no display.
// Invariant: a live Window has a live context; everything that draws with it
// (GlBackend) must be destroyed before it.
#include <memory>
#include <string>

struct SDL_Window;

namespace wf {

// Whether this build asks for OpenGL ES before desktop GL, as a phone has it
// (the CMake option WEBFLING_DEFAULT_GLES).
bool GlesByDefault();

struct WindowOptions {
    std::string title = "webfling";
    int width = 540;  // pixels
    int height = 960; // pixels
    bool fullscreen = false; // desktop-sized borderless fullscreen
    bool resizable = true;
    bool hidden = false;
    // OpenGL ES 3.0 first, desktop GL only when no ES context opens.
    bool gles = GlesByDefault();
};

class Window {
public:
    // nullptr, with the reason logged, when SDL or the GL context cannot start.
    static std::unique_ptr<Window> Open(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* GetSdlWindow() const { return _window; }
    // Size of what GL draws into, in pixels (may exceed the window's size in
    // points on high-density screens).
    int GetDrawableWidth() const;
    int GetDrawableHeight() const;
    // Window size in SDL's points (what mouse events use).
    int GetWidth() const;
    int GetHeight() const;

    // Fullscreen covers the display with a borderless window; leaving it
    // puts back the window's size and place from before.
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    void SetTitle(const std::string& title);
    void Present();

    // The video driver in use ("x11", "wayland", "offscreen", ...).
    const std::string& GetVideoDriver() const { return _driver; }
    bool IsOffscreen() const { return _driver == "offscreen"; }
    bool IsGles() const { return _gles; }
    const std::string& GetGlVersion() const { return _glVersion; }
    const std::string& GetGlRenderer() const { return _glRenderer; }
    // "#version ..." and precision lines for this context's shading language.
    const char* GetShaderHeader() const;

private:
    Window() = default;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::string _driver, _glVersion, _glRenderer;
    bool _gles = false;
    bool _coversDisplay = false; // SetFullscreen(true) is in force
    struct {
        int x = 0, y = 0, w = 540, h = 960;
    } _restore; // the window before it covered the display
};

} // namespace wf
