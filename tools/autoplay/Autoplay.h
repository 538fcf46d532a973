#pragma once
// Plays the game by itself the way a player does, through the touch screen
// only: it looks at what the level's camera shows (LevelSurvey), picks a
// move (ThrowPlanner: a puppet into another, into a damager, an explosive, a
// cannon or a portal; a deadly prop into a crowd; a tap on what is in the
// way), presses, drags, lets go, and judges the move by the deaths it
// brought. It keeps score of each level (won or not, in seconds of game
// time, throws). It proves that a level can be won; it reads what is on
// the screen, never changes game state to win one.
//
// Lives on a persistent object of its own, so it follows the game from the
// loading scene into every level. Touches go through the input module's
// injector, so they show in the frame after the one that decided them, as
// a real finger's would.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/InputInjector.h"
#include "game/core/Enums.h"
#include "tools/autoplay/ThrowPlanner.h"

namespace wf {

class Camera;
class Collider;
class LevelComponent;
class LevelsManager;
class PuppetHandler;

class Autoplay : public Component {
public:
    struct LevelResult {
        int levelNumber = 0;      // as the label shows it: "Level <n>"
        std::string levelName;    // the level asset's root name
        bool won = false;
        double seconds = 0;       // game time from the level's start until it was done
        int throws = 0;
    };

    int levelsToPlay = 5;         // 0: as many as the catalogue lists (one round of it)
    double giveUpSeconds = 60;    // game time a level may take before it counts as lost
    // Called when a level ends: won (at LevelDone, while it still shows) or
    // given up; before the next one spawns.
    std::function<void(const LevelResult&)> onLevelEnded;
    // Called once a level has settled, just before the first touch: the
    // level as a player first sees it (number as the label shows it, name).
    std::function<void(int levelNumber, const std::string& levelName)> onLevelReady;

    // Makes the player on a persistent object of the current engine.
    static Autoplay& Create(int levels);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool IsFinished() const { return _finished; }
    const std::vector<LevelResult>& GetResults() const { return _results; }
    bool AllWon() const;

    // Where on the screen (pixels, bottom-left origin) a press lands on this
    // puppet, as the camera's ray confirms; false when none of its parts
    // shows. Prefers the chest and hips, which carry the whole body.
    static bool FindGrabPoint(const Camera& camera, const PuppetHandler& puppet, Vec2& screen);
    // The screen point of a world position.
    static Vec2 ScreenOf(const Camera& camera, const Vec3& world);

private:
    enum class Phase { WaitForLevel, Settle, Aim, Drag, Recover };

    void OnGameState(GameState state);
    void BeginLevel(LevelComponent& level);
    void EndLevel(bool won);
    Camera* LevelCamera() const;
    static LevelsManager* FindManager();
    void Release();
    // The body last thrown is free and at rest (or gone): the next look sees
    // where it ended up.
    bool ThrownHasSettled() const;
    // Taps the top bar's restart button (false when it is not shown, or the
    // level has been restarted often enough).
    bool PressRestart(const char* why);
    // The thrown body has reached the entry of the cannon or portal it was
    // thrown into, or the level has taken it over already.
    bool HandedOver(const ThrowPlanner::Move& move) const;

    InputInjector _inject;
    Phase _phase = Phase::WaitForLevel;
    Ref<LevelComponent> _level;
    Ref<LevelComponent> _endedLevel; // won but still shown until the next one spawns
    ThrowPlanner _planner;
    std::optional<ThrowPlanner::Move> _move; // the move under way, until the next is chosen
    int _livingAtMove = 0;                   // puppets standing when it began
    Ref<PuppetHandler> _thrower;
    Ref<GameObject> _thrown;                 // the puppet's or prop's object
    double _recoverFor = 0;                  // game seconds to wait after the move
    double _stuckTime = 0;                   // game seconds with nothing to press on
    int _missStreak = 0;                     // throws in a row that killed nobody
    int _restarts = 0;                       // of the level being played
    bool _restarting = false;                // the next level seen may be this one again
    std::string _restartName;
    double _phaseTime = 0;  // game seconds in the current phase
    double _levelTime = 0;  // game seconds since the level started
    double _waitTime = 0;   // game seconds without a level to play
    int _throws = 0;
    bool _pressed = false;
    bool _listening = false;
    bool _restartIfTesting = false;
    bool _lastLevelEnded = false; // then finished at its LevelComplete, once progress is stored
    bool _finished = false;
    std::vector<LevelResult> _results;
};

} // namespace wf
