#pragma once
// The bar above the play area. Its restart button fades out once the last
// puppet of a level dies (restarting a won level would throw the win away) and
// fades back half a second of real time after the next level starts.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/Enums.h"

namespace wf {

class CanvasGroup;

class TopPanel : public Component {
public:
    static constexpr float ReshowDelay = 0.5f; // seconds of real time after LevelComplete

    // Designer-set.
    Ref<CanvasGroup> restartBtn;

    void OnEnable() override;
    void OnDisable() override;

    void HideTheRestartButton();
    void OnGameStateChanged(GameState state);
};

} // namespace wf
