/*
 * Opens an SDL window with an OpenGL context, trying the wanted flavour of GL first and the other
 * one second. Open starts the video subsystem, then for each flavour sets the context attributes,
 * creates a window and creates the context on it; the first pair that works is kept, and its
 * flavour later decides the shader header. The remaining methods pass through to SDL on that
 * window, except for fullscreen, which keeps its own flag and the rectangle to return to.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace wf {
namespace {

void AskForContext(bool gles) {
    // SDL keeps these attributes globally, so the second attempt starts from the defaults, not
    // from what the first one set.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

std::string GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    // glGetString may return null, and building a std::string from null is undefined.
    return s ? reinterpret_cast<const char*>(s) : "";
}

} // namespace

bool GlesByDefault() {
#ifdef WEBFLING_DEFAULT_GLES
    return true;
#else
    return false;
#endif
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("window: SDL video could not start: ", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    const char* driver = SDL_GetCurrentVideoDriver();
    w->_driver = driver ? driver : "";

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    // Each side falls back by itself when zero or negative: 640 x 0 opens as 640 x 960.
    const int width = options.width > 0 ? options.width : 540;
    const int height = options.height > 0 ? options.height : 960;

    const bool preferred[2] = {options.gles, !options.gles};
    for (bool gles : preferred) {
        // The attributes must be set before the window is created, because SDL picks the window's
        // pixel format from them. This is why each attempt makes a new window instead of retrying
        // the context on the old one.
        AskForContext(gles);
        w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!w->_window) continue;
        w->_context = SDL_GL_CreateContext(w->_window);
        if (w->_context) {
            w->_gles = gles;
            break;
        }
        Log::Warning("window: no ", gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core", " context: ", SDL_GetError());
        SDL_DestroyWindow(w->_window);
        // Cleared so that the check after the loop does not take the destroyed window for a live
        // one.
        w->_window = nullptr;
    }
    if (!w->_window || !w->_context) {
        Log::Error("window: could not open a ", width, "x", height, " window with a GL context (driver \"", w->_driver,
                   "\"): ", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Frames are paced by FramePacer; vsync would fight it.
    SDL_GL_SetSwapInterval(0);
    // The GL strings can be read only now, with a context current; SDL_GL_CreateContext made it
    // so.
    w->_glVersion = GlString(GL_VERSION);
    w->_glRenderer = GlString(GL_RENDERER);
    Log::Info("window: ", width, "x", height, " on \"", w->_driver, "\", ", w->_glVersion, " (", w->_glRenderer, ")");
    if (options.fullscreen) w->SetFullscreen(true);
    return w;
}

Window::~Window() {
    // The context goes before the window it was created on, and the video subsystem last, since
    // both belong to it.
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::GetDrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int Window::GetDrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

int Window::GetWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return w;
}

int Window::GetHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return h;
}

void Window::SetFullscreen(bool fullscreen) {
    // Also protects the saved rectangle: a second call with true would otherwise store the
    // display-sized window as the one to go back to.
    if (fullscreen == _coversDisplay) return;
    // Fullscreen is a borderless window over the whole display, not SDL's
    // fullscreen mode: that one asks the window manager, and where none
    // answers (a bare X server) SDL believes the window has the display's
    // size while it keeps its own, so the picture is cropped and presses
    // land elsewhere. Moving and sizing the window ourselves works with or
    // without a window manager, and the size SDL reports is the real one.
    if (fullscreen) {
        SDL_GetWindowPosition(_window, &_restore.x, &_restore.y);
        SDL_GetWindowSize(_window, &_restore.w, &_restore.h);
        SDL_Rect display{};
        const int index = SDL_GetWindowDisplayIndex(_window);
        if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0 || display.w <= 0 || display.h <= 0) {
            Log::Warning("window: could not enter fullscreen: ", SDL_GetError());
            // The flag is still false here and the window has not been touched, so a later call
            // can try again.
            return;
        }
        SDL_SetWindowBordered(_window, SDL_FALSE);
        SDL_SetWindowPosition(_window, display.x, display.y);
        SDL_SetWindowSize(_window, display.w, display.h);
        SDL_RaiseWindow(_window);
    } else {
        SDL_SetWindowBordered(_window, SDL_TRUE);
        SDL_SetWindowSize(_window, _restore.w, _restore.h);
        SDL_SetWindowPosition(_window, _restore.x, _restore.y);
    }
    _coversDisplay = fullscreen;
}

bool Window::IsFullscreen() const { return _coversDisplay; }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(_window, title.c_str()); }

void Window::Present() { SDL_GL_SwapWindow(_window); }

const char* Window::GetShaderHeader() const {
    // GLSL wants the version directive ahead of everything else, so this text must come first in
    // the shader source. ES has no default float precision in fragment shaders, hence the extra
    // line.
    return _gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

} // namespace wf
