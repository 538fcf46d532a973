#include "app/AppLifecycle.h"

#include <SDL.h>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace wf::app {

AppLifecycle::AppLifecycle(Engine& engine) : _engine(engine) { SDL_AddEventWatch(&AppLifecycle::Watch, this); }

AppLifecycle::~AppLifecycle() { SDL_DelEventWatch(&AppLifecycle::Watch, this); }

int AppLifecycle::Watch(void*, SDL_Event* e) {
    if (e->type == SDL_APP_WILLENTERBACKGROUND) SavePreferences("as the app goes to the background");
    else if (e->type == SDL_APP_TERMINATING) SavePreferences("before the app ends");
    return 1; // the event goes on to the queue either way
}

void AppLifecycle::SavePreferences(const char* when) {
    // Every change is written as it is made; this waits for one still under
    // way. False when the last write failed: a kill now loses what changed since.
    if (!PlayerPrefs::IsSaved())
        Log::Error("app: the preferences are not on disk (", PlayerPrefs::FilePath().string(), ") ", when);
}

bool AppLifecycle::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: EnterBackground(); return true;
    case SDL_APP_DIDENTERFOREGROUND: EnterForeground(); return true;
    case SDL_APP_LOWMEMORY: FreeMemory(); return true;
    case SDL_APP_TERMINATING: return true; // the watch saw to the preferences
    case SDL_WINDOWEVENT:
        if (!_followWindow) return false;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: _unfocused = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: _unfocused = false; break;
        case SDL_WINDOWEVENT_MINIMIZED: _minimised = true; break;
        case SDL_WINDOWEVENT_RESTORED: _minimised = false; break;
        default: return false;
        }
        Apply();
        return true;
    default: return false;
    }
}

bool AppLifecycle::IsPaused() const { return _background || _minimised || _unfocused; }

void AppLifecycle::EnterBackground() {
    if (_background) return; // will-enter and did-enter both come
    _background = true;
    Apply();
}

void AppLifecycle::EnterForeground() {
    if (!_background) return;
    _background = false;
    Apply();
}

size_t AppLifecycle::FreeMemory() {
    const size_t dropped = Resources::UnloadUnusedAssets();
    Log::Info("app: low memory: dropped ", dropped, " cached assets");
    return dropped;
}

bool AppLifecycle::TakeReturn() {
    const bool returned = _returned;
    _returned = false;
    return returned;
}

void AppLifecycle::Apply() {
    const bool paused = IsPaused();
    if (_paused && !paused) _returned = true;
    _paused = paused;
    // Every AudioSource pauses with the engine (OnApplicationPause) and
    // resumes where it was.
    _engine.SetPaused(paused);
}

} // namespace wf::app
