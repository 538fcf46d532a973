#include "app/WindowLoop.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/Gallery.h"
#include "app/Sandboxes.h"
#include "app/Startup.h"
#include "tools/autoplay/Autoplay.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputTranslator.h"
#include "engine/input/UiPointerSource.h"
#include "engine/render/FramePacer.h"
#include "engine/render/GlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/GlUiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "services/overlay/UiAdPresenter.h"
#include "services/overlay/UiConsentPresenter.h"

namespace wf::app {
namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// A player's run asks the desktop itself: is there a network, and may the
// screen sleep. The hooks are the process's, so they go with the run.
struct DesktopPlatform {
    explicit DesktopPlatform(bool offline) {
        Application::SetReachabilityQuery([offline] {
            return offline ? NetworkReachability::NotReachable : Application::DesktopReachability();
        });
        Application::SetSleepTimeoutApplier([](int sleepTimeout) {
            if (sleepTimeout == SleepTimeout::NeverSleep) SDL_DisableScreenSaver();
            else SDL_EnableScreenSaver();
        });
    }
    ~DesktopPlatform() {
        Application::SetReachabilityQuery({});
        Application::SetSleepTimeoutApplier({});
    }
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;
};

} // namespace

bool CanOpenWindow(const AppOptions& options) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "offscreen") return true;
    return HasDisplay() || !options.screenshot.empty() || !options.screenshotsDir.empty() || !options.galleryDir.empty();
}

int RunWindow(const AppOptions& options, const std::filesystem::path& builtInAssets) {
    const bool screenshotRun = !options.screenshot.empty();
    // Screenshots need no screen: draw offscreen when there is none. Such a
    // run has nobody watching, so it steps at the fixed --dt, as fast as it can.
    // A gallery is a batch job: always offscreen.
    const bool offscreen =
        !options.galleryDir.empty() || (!HasDisplay() && (screenshotRun || !options.screenshotsDir.empty()));
    if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", !options.galleryDir.empty());
    const bool fixedStep = screenshotRun || offscreen;

    // Held for the whole process, so that closing the window does not unload
    // the GL driver: Mesa leaves allocations behind when it is unloaded, and
    // the process ends right after anyway.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);

    WindowOptions windowOptions;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.hidden = offscreen;
    std::unique_ptr<Window> window = Window::Open(windowOptions);
    if (!window) {
        std::fprintf(stderr, "webfling: no window could be opened (see the log above)\n");
        return 1;
    }

    int exitCode = 0;
    {
        // The simulated ads and the consent form are drawn in the game's own
        // interface; they outlive the engine, whose components may still hide
        // a banner while it shuts down.
        UiAdPresenter adPresenter;
        UiConsentPresenter consentPresenter;
        // The engine goes first at the end: its GL backend needs the window's context.
        Engine engine;
        if (!StartUp(engine, options, builtInAssets)) return 1;
        auto& render = engine.GetSystem<RenderSystem>();
        render.SetBackend(std::make_unique<GlBackend>(*window));
        auto& input = engine.GetSystem<InputSystem>();
        SdlInputTranslator translator(input, engine, window->GetSdlWindow());
        // After render and input: the interface draws over the 3D scene and
        // reads the pointer input has latched this frame.
        UiPointerSource pointer(input);
        UiSystem& ui = UiSystem::Get();
        ui.SetPointerSource(&pointer);
        std::string uiError;
        if (auto uiRenderer = GlUiRenderer::Create(uiError)) ui.SetRenderer(std::move(uiRenderer));
        else Log::Warning("interface drawing is off: ", uiError);
        ui.SetScreenSize(window->GetDrawableWidth(), window->GetDrawableHeight());
        if (!fixedStep) AudioSystem::Get().OpenDevice();
        Application::SetUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
        Application::SetTargetFrameRate(60);
        DesktopPlatform platform(options.offline);

        GameStart game;
        if (!options.sandbox.empty()) {
            if (!BuildSandbox(options.sandbox, builtInAssets)) return 2;
        } else {
            // The self-player answers no dialogs: its ads and consent form
            // close by themselves, as in a headless run.
            game = options.autoplay ? StartGame(options, builtInAssets, nullptr, nullptr)
                                    : StartGame(options, builtInAssets, &adPresenter, &consentPresenter);
            if (!game.ok) return 1;
        }
        std::error_code folderError;
        if (!options.screenshotsDir.empty()) std::filesystem::create_directories(options.screenshotsDir, folderError);
        // A won level is shot once its last puppet has fallen, just before the
        // next level replaces it.
        bool shootNow = false;
        int keyShots = 0;
        std::string shotName;
        if (game.autoplay) {
            game.autoplay->onLevelEnded = [&](const Autoplay::LevelResult& r) {
                PrintLevelResult(r);
                if (options.screenshotsDir.empty()) return;
                char name[64];
                std::snprintf(name, sizeof name, "level-%02d.png", r.levelNumber);
                shotName = (std::filesystem::path(options.screenshotsDir) / name).string();
                shootNow = true;
            };
        }

        Gallery gallery(options.galleryDir);
        const bool galleryRun = game.autoplay && !options.galleryDir.empty();
        if (galleryRun) {
            if (!gallery.Prepare()) return 1;
            gallery.Attach(*game.autoplay);
        }

        FramePacer pacer;
        bool minimised = false, unfocused = false;
        bool quit = false;
        int frame = 0;
        while (!quit) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) quit = true;
                else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11)
                    window->SetFullscreen(!window->IsFullscreen());
                else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12 && !shootNow) {
                    // A picture of the next frame, numbered, in the screenshots folder.
                    const std::filesystem::path folder = options.screenshotsDir.empty() ? "." : options.screenshotsDir;
                    char name[64];
                    std::snprintf(name, sizeof name, "webfling-%03d.png", ++keyShots);
                    shotName = (folder / name).string();
                    shootNow = true;
                }
                else {
                    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        ui.SetScreenSize(window->GetDrawableWidth(), window->GetDrawableHeight());
                    translator.HandleEvent(event);
                    // A desktop window that loses focus pauses as a phone
                    // sent to the background does (the sound too), and picks
                    // up where it was when the player comes back; minimised
                    // and unfocused are separate reasons, both must clear.
                    if (event.type == SDL_WINDOWEVENT && !fixedStep) {
                        switch (event.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_LOST: unfocused = true; break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused = false; break;
                        case SDL_WINDOWEVENT_MINIMIZED: minimised = true; break;
                        case SDL_WINDOWEVENT_RESTORED: minimised = false; break;
                        default: break;
                        }
                        engine.SetPaused(minimised || unfocused);
                    }
                }
            }
            if (quit) break;
            const double realDelta = fixedStep ? options.dt : pacer.WaitForNextFrame(Application::GetTargetFrameRate());
            if (input.IsPaused() && !fixedStep) {
                // Backgrounded: nothing advances; wait for the platform to bring us back.
                SDL_WaitEventTimeout(nullptr, 100);
                continue;
            }
            engine.Tick(static_cast<float>(realDelta));
            if (galleryRun) gallery.AfterFrame(render);
            if (shootNow) {
                // The frame just drawn still shows the finished level.
                shootNow = false;
                if (render.SaveScreenshot(shotName)) std::printf("webfling: saved %s\n", shotName.c_str());
            }
            window->Present();
            ++frame;
            if (options.frames > 0 && frame >= options.frames) break;
            if (game.autoplay && game.autoplay->IsFinished()) break;
        }
        if (game.autoplay) exitCode = ReportAutoplay(*game.autoplay);
        if (galleryRun && !gallery.WriteIndex()) exitCode = 1;
        if (screenshotRun) {
            if (render.SaveScreenshot(options.screenshot)) std::printf("webfling: saved %s after %d frames\n", options.screenshot.c_str(), frame);
            else exitCode = 1;
        }
    }
    return exitCode;
}

} // namespace wf::app
