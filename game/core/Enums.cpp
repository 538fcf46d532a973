/*
 * Turns a GameState into its enumerator's name, with a fixed text for any other number.
 */
#include "game/core/Enums.h"

namespace wf {

const char* ToString(GameState state) {
    switch (state) {
    case GameState::LevelStart: return "LevelStart";
    case GameState::LevelDone: return "LevelDone";
    case GameState::LevelComplete: return "LevelComplete";
    }
    return "GameState(?)";
}

} // namespace wf
