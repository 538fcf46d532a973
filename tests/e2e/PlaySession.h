#pragma once
// The whole game in a test, headless, started as the app starts it
// (HeadlessGame): built-in assets, a fresh preference folder, the desktop
// services (offline unless asked), the loading scene, and the interface fed
// by the input module. Touches go in through the input module's injector,
// like a phone's; what the game did is read back from its trace file
// (events, states, sounds, prefs written).
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputSystem.h"
#include "services/sdk/desktop/HeadlessGame.h"

namespace wf {
class Camera;
class LevelComponent;
class LevelsManager;
class PuppetHandler;
class WebThrowController;
}

namespace wf::test {

class PlaySession {
public:
    static constexpr float Dt = 1.0f / 60;

    // `prefs` is kept between sessions that share it (a later run of the game).
    explicit PlaySession(const std::filesystem::path& prefs, bool offline = true);

    void Frame(int frames = 1);
    // Frames until `done` holds or `seconds` of real (unscaled) time have
    // passed; true when it held.
    template <class F> bool RunUntil(F&& done, double seconds) {
        const double end = Now() + seconds;
        while (Now() < end) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    double Now() const; // unscaled seconds since the session started

    // The gameplay scene's pieces, once it is up (null before).
    LevelsManager* Manager() const;
    LevelComponent* Level() const;
    Camera* LevelCamera() const;
    // The player's web, when it is the active controller.
    WebThrowController* Web() const;
    PuppetHandler* Puppet(const std::string& name) const; // under the current level
    std::string LabelText() const;

    // Each injects, then runs one frame.
    void Press(Vec2 screen);
    void MoveTo(Vec2 screen);
    void Lift();

    // Trace lines so far, in order; `kind` "event", "state", "sound" or "pref".
    std::vector<nlohmann::json> Trace(const std::string& kind) const;
    // "Name(args)" of every event sent so far.
    std::vector<std::string> Events() const;
    // Unscaled-time stamps are not in the trace; the session notes the real
    // time at which each game state arrived.
    struct StateAt {
        std::string state;
        double at = 0;
    };
    const std::vector<StateAt>& States() const { return _states; }

    std::filesystem::path prefsDir;
    std::filesystem::path traceFile; // emptied before the game starts
    HeadlessGame game;
    Engine& engine = game.GetEngine();
    InputInjector inject{engine.GetSystem<InputSystem>()};

private:
    double _start = 0;
    std::vector<StateAt> _states;
    size_t _stateLinesSeen = 0;
    void NoteStates();
};

// A folder under the system's temporary folder, removed at the end.
struct TempDir {
    explicit TempDir(const std::string& tag);
    ~TempDir();
    std::filesystem::path path;
};

} // namespace wf::test
