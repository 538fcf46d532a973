#pragma once
// The moment a level is won: the instant its last puppet dies, the "Level
// complete" banner pops up, the win sound plays and the confetti bursts; the
// banner stays for the two seconds until the next level replaces the won one
// (LevelComplete), or until a restart (LevelStart). Any ad announcement of
// the finished level comes a second later, under the banner. Once per level:
// a second KilledAllPuppet before the next level changes nothing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/Enums.h"

namespace wf {

class CanvasGroup;
class ConfettiBurst;

class WinCelebration : public Component {
public:
    static constexpr float PopSeconds = 0.25f; // real time the banner takes to settle
    static constexpr float PopScale = 1.35f;   // the banner's size when it appears, settling to 1

    // Designer-set.
    Ref<CanvasGroup> banner;
    Ref<ConfettiBurst> confetti;
    std::string sound = "LevelComplete"; // AudioManager slot

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Celebrate();
    void OnGameStateChanged(GameState state);
    bool IsCelebrating() const { return _celebrating; }

private:
    void HideTheBanner();

    bool _celebrating = false;
    float _shownFor = 0; // seconds of real time since the banner appeared
};

} // namespace wf
