#pragma once
// Plays the game by itself the way a player does, through the touch screen
// only: it looks at what the level's camera shows, taps any breakable it
// sees, presses on a living puppet's body part, drags it through the nearest
// other puppet or armed damager (a fallen puppet when it is the last
// standing and no damager is left), lets go,
// and keeps score of each level (won or not, in seconds of game time).
// It proves that a level can be won; it never reaches into game state to
// win one.
//
// Lives on a persistent object of its own, so it follows the game from the
// loading scene into every level. Touches go through the input module's
// injector, so they show in the frame after the one that decided them, as
// a real finger's would.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/InputInjector.h"
#include "game/core/Enums.h"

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
    double giveUpSeconds = 90;    // game time a level may take before it counts as lost
    // Called when a level ends: won (at LevelDone, while it still shows) or
    // given up; before the next one spawns.
    std::function<void(const LevelResult&)> onLevelEnded;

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
    std::vector<PuppetHandler*> AllPuppets() const;
    std::vector<PuppetHandler*> LivingPuppets() const;
    PuppetHandler* NearestOther(const PuppetHandler& from, const std::vector<PuppetHandler*>& living) const;
    // Where the armed damagers of the level stand (an explosive once spent
    // is none).
    std::vector<Vec3> DamagerPoints() const;
    // A breakable the camera sees and has not been tapped twice yet.
    bool FindBreakableToTap(const Camera& camera, Vec2& screen);
    Camera* LevelCamera() const;
    static LevelsManager* FindManager();
    void Release();

    InputInjector _inject;
    Phase _phase = Phase::WaitForLevel;
    Ref<LevelComponent> _level;
    Ref<LevelComponent> _endedLevel; // won but still shown until the next one spawns
    Ref<PuppetHandler> _thrower;
    Vec2 _pressAt{0};
    Vec2 _dragTo{0};
    double _phaseTime = 0;  // game seconds in the current phase
    double _levelTime = 0;  // game seconds since the level started
    double _waitTime = 0;   // game seconds without a level to play
    int _throws = 0;
    int _attempt = 0;       // varies the aim between throws that missed
    bool _pressed = false;
    bool _listening = false;
    bool _restartIfTesting = false;
    bool _lastLevelEnded = false; // then finished at its LevelComplete, once progress is stored
    bool _finished = false;
    std::vector<LevelResult> _results;
    std::vector<Ref<GameObject>> _tapped; // breakables tapped this level, once per tap
};

} // namespace wf
