#include "app/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ctime>

#include "app/AppLifecycle.h"
#include "app/DesignerReload.h"
#include "app/RunRecorder.h"
#include "app/RunReplayer.h"
#include "app/Gallery.h"
#include "app/Sandboxes.h"
#include "app/ScreenshotFile.h"
#include "app/Startup.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/overlay/DebugOverlay.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputTranslator.h"
#include "engine/input/UiPointerSource.h"
#include "engine/render/FramePacer.h"
#include "engine/render/FrameFit.h"
#include "engine/render/GlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/GlUiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/Text.h"
#include "services/overlay/OverlayWidgets.h"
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

// "Screenshot saved" over the game for a moment after F12, on real time,
// drawn over everything else; built afresh whenever a scene change took it.
class ScreenshotNotice {
public:
    static constexpr double ShowSeconds = 1.5;

    void Show(double now) {
        GameObject* root = _root.Get();
        if (!root) {
            root = &_root.Create("ScreenshotNotice", 1000);
            overlay::Box("Backing", root->GetTransform(), {0.5f, 0.16f}, {0.5f, 0.5f}, {0, 0}, {640, 110},
                         Color{0, 0, 0, 0.7f})
                .raycastTarget = false;
            overlay::Label("Text", root->GetTransform(), {0.5f, 0.16f}, {0.5f, 0.5f}, {0, 0}, {640, 110},
                           "Screenshot saved", 52, TextAnchor::MiddleCenter)
                .raycastTarget = false;
        }
        root->SetActive(true);
        _hideAt = now + ShowSeconds;
    }
    void Update(double now) {
        if (now >= _hideAt) Hide();
    }
    // Off the next picture: a shot taken soon after another must not show the first one's notice.
    void Hide() {
        if (GameObject* root = _root.Get()) root->SetActive(false);
        _hideAt = 0;
    }

private:
    overlay::OwnedRoot _root;
    double _hideAt = 0;
};

} // namespace

bool CanOpenWindow(const AppOptions& options) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "offscreen") return true;
    return HasDisplay() || !options.screenshot.empty() || !options.screenshotsDir.empty() || !options.galleryDir.empty();
}

int RunWindow(const AppOptions& given, const std::filesystem::path& builtInAssets) {
    std::optional<RunReplayer> replay;
    AppOptions options;
    if (!RunReplayer::PrepareRun(given, replay, options)) return 2;
    const bool screenshotRun = !options.screenshot.empty();
    // Screenshots need no screen: draw offscreen when there is none. Such a
    // run has nobody watching, so it steps at the fixed --dt, as fast as it can.
    // A gallery is a batch job: always offscreen.
    const bool offscreen =
        !options.galleryDir.empty() || (!HasDisplay() && (screenshotRun || !options.screenshotsDir.empty()));
    if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", !options.galleryDir.empty());
    // A replay steps at the frame time it was recorded with.
    const bool fixedStep = screenshotRun || offscreen || replay;

    // Held for the whole process, so that closing the window does not unload
    // the GL driver: Mesa leaves allocations behind when it is unloaded, and
    // the process ends right after anyway.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);

    WindowOptions windowOptions;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.hidden = offscreen;
    windowOptions.gles = options.gles.value_or(windowOptions.gles);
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
        Random::InitState(options.seed);
        // A recorded run and its replay must not hang on a worker thread's
        // speed, nor may a screenshot: the same command shoots the same frame.
        engine.GetScenes().SetWaitForLoads(replay || !options.record.empty() || options.autoplay || screenshotRun);
        auto& render = engine.GetSystem<RenderSystem>();
        auto backend = std::make_unique<GlBackend>(*window);
        GlBackend& gl = *backend;
        render.SetBackend(std::move(backend));
        auto& input = engine.GetSystem<InputSystem>();
        SdlInputTranslator translator(input, engine, window->GetSdlWindow());
        // After render and input: the interface draws over the 3D scene and
        // reads the pointer input has latched this frame.
        UiPointerSource pointer(input);
        UiSystem& ui = UiSystem::Get();
        ui.SetPointerSource(&pointer);
        std::string uiError;
        GlUiRenderer* uiGl = nullptr;
        if (auto uiRenderer = GlUiRenderer::Create(uiError)) {
            uiGl = uiRenderer.get();
            ui.SetRenderer(std::move(uiRenderer));
        } else {
            Log::Warning("interface drawing is off: ", uiError);
        }
        // The game keeps the phone's portrait shape in any window: the 3D
        // view, the interface and the pointer all use the same centred frame,
        // refitted whenever the window's size changes (F11 among others).
        PixelRect frameFit{-1, -1, -1, -1};
        auto fitTheFrame = [&] {
            const PixelRect fit = FrameFit::Fit(window->GetDrawableWidth(), window->GetDrawableHeight());
            if (fit == frameFit) return;
            frameFit = fit;
            gl.SetFrame(fit);
            if (uiGl) uiGl->SetOrigin(fit.x, fit.y);
            ui.SetScreenSize(fit.width, fit.height);
            translator.SetFrameOrigin(fit.x, fit.y);
        };
        fitTheFrame();
        if (!fixedStep) AudioSystem::Get().OpenDevice();
        Application::SetUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
        Application::SetTargetFrameRate(60);
        DesktopPlatform platform(options.offline);

        // F3: the designers' overlay and inspector, drawn after the game's frame.
        DebugOverlay overlay(*window);

        std::optional<RunRecorder> recorder;
        if (options.sandbox.empty() && (!options.record.empty() || options.autoplay))
            recorder.emplace(input, options, options.seed);
        int frame = 0;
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
        bool keyShot = false; // the picture asked for is the player's (F12), so it is announced
        ScreenshotNotice notice;
        std::string shotName;
        if (game.autoplay) {
            game.autoplay->onLevelEnded = [&](const Autoplay::LevelResult& r) {
                PrintLevelResult(r);
                if (options.screenshotsDir.empty()) return;
                char name[64];
                std::snprintf(name, sizeof name, "level-%02d.png", r.levelNumber);
                shotName = (std::filesystem::path(options.screenshotsDir) / name).string();
                shootNow = true;
                if (!r.won) {
                    const auto file = LostLevelReplayPath(options.screenshotsDir, r.levelNumber);
                    const std::string error = recorder->Save(file, frame + 1);
                    std::printf("autoplay: %s\n", error.empty() ? ("replay of the lost level: " + file.string()).c_str()
                                                                 : error.c_str());
                }
            };
        }

        // Only for a designer at the window: not for runs that must replay
        // exactly or that nobody watches.
        std::optional<DesignerReload> designerReload;
        if (options.sandbox.empty() && !fixedStep && !game.autoplay && options.record.empty()) designerReload.emplace(input);
        bool reloadKey = false;

        Gallery gallery(options.galleryDir);
        const bool galleryRun = game.autoplay && !options.galleryDir.empty();
        if (galleryRun) {
            if (!gallery.Prepare()) return 1;
            gallery.Attach(*game.autoplay);
        }

        FramePacer pacer;
        // A phone's background, and a desktop window minimised or out of
        // focus (when someone is watching), pause the game and its sound;
        // it picks up where it was once every reason has cleared.
        AppLifecycle lifecycle(engine);
        lifecycle.FollowWindow(!fixedStep);
        bool quit = false;
        const bool hashes = replay || !options.record.empty();
        while (!quit) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) quit = true;
                else if (overlay.HandleEvent(event, engine)) continue;
                else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                    // A finger held down across the change would be lifted somewhere else.
                    input.ReleaseAll();
                    window->SetFullscreen(!window->IsFullscreen());
                    fitTheFrame();
                }
                else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F5 && !event.key.repeat && designerReload) {
                    reloadKey = true; // lifts the pointers as a reload after a file change does
                }
                else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12 && !event.key.repeat && !shootNow) {
                    // A picture of the next frame, time-stamped, in the pictures folder.
                    const std::filesystem::path folder = ScreenshotFile::Folder(options.screenshotsDir);
                    std::error_code made;
                    std::filesystem::create_directories(folder, made);
                    shotName = ScreenshotFile::NextFree(folder, std::time(nullptr)).string();
                    shootNow = true;
                    keyShot = true;
                    notice.Hide();
                }
                else {
                    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        ui.SetScreenSize(window->GetDrawableWidth(), window->GetDrawableHeight());
                    if (!replay) translator.HandleEvent(event); // a replay plays only what it recorded
                    if (event.type == SDL_WINDOWEVENT) fitTheFrame();
                    lifecycle.HandleEvent(event);
                }
            }
            if (quit) break;
            double realDelta = fixedStep ? options.dt : pacer.WaitForNextFrame(Application::GetTargetFrameRate());
            // The time away is not played: a phone holds the loop inside SDL
            // while the app is away, so the first frame back would span it.
            if (lifecycle.TakeReturn()) realDelta = std::min(realDelta, 1.0 / FramePacer::DefaultFrameRate);
            if (lifecycle.IsPaused()) {
                // Nothing advances; wait for the platform or the player to bring us back.
                SDL_WaitEventTimeout(nullptr, 100);
                continue;
            }
            if (recorder) recorder->BeforeTick(frame);
            if (replay) replay->BeforeTick(input, frame);
            // SDL may learn the window's size without an event of its own.
            fitTheFrame();
            notice.Update(Time::UnscaledTime());
            if (designerReload) designerReload->Update(std::exchange(reloadKey, false));
            engine.Tick(overlay.GameDelta(static_cast<float>(realDelta), engine.GetTime()));
            if (hashes) PrintWorldHash(engine, frame + 1, static_cast<float>(realDelta), false);
            if (galleryRun) gallery.AfterFrame(render);
            overlay.Frame(engine, static_cast<float>(realDelta), frameFit);
            if (shootNow) {
                // The frame just drawn still shows the finished level; the
                // notice comes after the picture, so it is not in it.
                shootNow = false;
                if (render.SaveScreenshot(shotName)) {
                    std::printf("webfling: saved %s\n", shotName.c_str());
                    std::fflush(stdout);
                    if (keyShot) notice.Show(Time::UnscaledTime());
                } else if (keyShot) {
                    Log::Warning("screenshot: could not write ", shotName);
                }
                keyShot = false;
            }
            window->Present();
            ++frame;
            if (options.frames > 0 && frame >= options.frames) break;
            if (game.autoplay && game.autoplay->IsFinished()) break;
        }
        if (hashes) PrintWorldHash(engine, frame, options.dt, true);
        if (recorder && !options.record.empty()) {
            if (const std::string error = recorder->Save(options.record, frame); !error.empty()) {
                std::fprintf(stderr, "webfling: %s\n", error.c_str());
                exitCode = 1;
            }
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
