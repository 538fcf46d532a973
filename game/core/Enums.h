#pragma once
// Enumerations shared across the game. Values are stored in level data and
// preferences by number, so they never change.
#include <cstdint>

namespace wf {

enum class GameState : int32_t { LevelStart = 0, LevelDone = 1, LevelComplete = 2 };

enum class RopeType : int32_t { SpiderWeb = 0, WhipMark = 1 };

struct Enums {
    // The axes along which a grabbed body is dragged.
    enum class DragAxis : int32_t { All = 0, Horizontal = 1, Vertical = 2, Directional = 3 };
    // Only Settings opens a panel; the others are carried for level data.
    enum class PanelType : int32_t { Settings = 0, LevelComplete = 1, LevelFail = 2 };
    // Declared with the audio names; sounds are requested by the Constant strings.
    enum class SoundName : int32_t {
        Bg = 0, Hit = 1, Break = 2, WebThrow = 3, WebRelease = 4, Grab = 5, Explode = 6, LeveComplete = 7
    };
};

const char* ToString(GameState state);

// Sound names as the audio manager's slot table and "Sounds/" files name them.
struct Constant {
    static constexpr const char* BgMusic = "BG";
    static constexpr const char* Break = "Break";
    static constexpr const char* Puppet = "Puppet";
    static constexpr const char* WebThrow = "WebThrow";
    static constexpr const char* WebRelease = "WebRelease";
    static constexpr const char* Explosion = "Explosion";
};

} // namespace wf
