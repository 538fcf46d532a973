#pragma once
// The app's life as a phone leads it, from SDL's application events: sent to
// the background it pauses (no frame, no physics step, every sound paused)
// and makes sure the preferences are on disk, since a backgrounded app may be
// killed without another word; brought back it picks up where it was; asked
// to free memory it drops the cached assets nothing holds (clips, textures),
// which load again when next asked for. A desktop window that is minimised or
// loses focus pauses the same way when the run follows the window
// (FollowWindow), and carries on only once every reason has cleared.
// Owns the engine's paused flag: nothing else sets it while an AppLifecycle
// is in charge. Lifting the fingers that were down is the input's part
// (SdlInputTranslator), which hears the same events.
//
// On a phone SDL sends these events from the platform's thread, and holds
// the game's thread while the app is away: the loop polls them only once it
// is back. So the one thing that must happen before the app may be killed,
// the preferences reaching the disk, is done in an event watch, on SDL's
// thread, as SDL sends the event (the store takes a lock); pausing, resuming
// and freeing memory belong to the game's thread and happen when polled.
#include <cstddef>

union SDL_Event;

namespace wf {
class Engine;
}

namespace wf::app {

class AppLifecycle {
public:
    explicit AppLifecycle(Engine& engine);
    ~AppLifecycle();
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    // Minimise and focus count as reasons to pause (a player's desktop run).
    void FollowWindow(bool follow) { _followWindow = follow; }

    // True when the event was one of the life cycle's.
    bool HandleEvent(const SDL_Event& event);

    // The loop runs no frame while this holds.
    bool IsPaused() const;
    bool IsInBackground() const { return _background; }
    // True once after each pause has ended: the next frame must not count
    // the time away as time played.
    bool TakeReturn();

    void EnterBackground();
    void EnterForeground();
    // Returns how many cached assets were dropped.
    size_t FreeMemory();
    // Waits for the preference store's writes; logs when the file does not
    // hold the latest values. Any thread.
    static void SavePreferences(const char* when);

private:
    static int Watch(void* self, SDL_Event* event);
    void Apply();

    Engine& _engine;
    bool _followWindow = false;
    bool _background = false, _minimised = false, _unfocused = false;
    bool _paused = false, _returned = false;
};

} // namespace wf::app
