#pragma once
// Runs the level sequence of the gameplay scene: spawns the catalogue entry
// the player has reached under "NewLevels/", hangs the aiming pivot and the
// overlay camera under the level's camera, advances and stores progress on
// LevelComplete, reports progression and starts the interstitial countdown.
//
// The game never stops on bad data: an index outside the catalogue, a name
// that would leave "NewLevels/" or a level that cannot be loaded is logged
// and the next loadable entry plays (wrapping); the stored level number is
// kept.
#include <string>
#include <vector>

#include "engine/assets/BuildRecord.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/AssetRef.h"
#include "game/core/Enums.h"
#include "game/levels/LevelData.h"

namespace wf {

class Camera;
class InputManager;
class LevelComponent;
class Text;
class Transform;

class LevelsManager : public Component {
public:
    static constexpr const char* LevelsPath = "NewLevels/";
    static constexpr int TargetFrameRate = 90;

    // Designer-set.
    bool isTesting = false;
    bool toSpawnLevel = false;
    int levelIndexToUse = 0;
    AssetRef<LevelDataSo> levelsData;
    Ref<Transform> punchPivot;
    Ref<InputManager> inputManager;
    Ref<Camera> overlayCamera;
    Ref<Text> levelCountText;

    // Run-time.
    int totalLevels = 0;
    Ref<LevelComponent> curLevel;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Start() override;

    void SpawnTheLevel(GameState state);
    void RespawnALevel();
    void AdjustThePunchPivot();
    void ReloadTheLevel();
    void ReplayPreviousLevel();
    void GoForNextLevel();

    int GetCurLevelIndex() const { return _curLevelIndex; }
    // What the level now in play was built from (its file, nested prefabs,
    // which object came from which part): what saving it back and hot
    // reload work from. Empty before the first spawn.
    const BuildRecord& GetLevelRecord() const { return _levelRecord; }
    // The designer's reload (F5, or a level file changed on disk): the level
    // now in play read again from its files and rebuilt in place, reporting
    // nothing to analytics. When a file is broken the level keeps running
    // and the loader's errors (file, object, field) come back; empty on
    // success.
    std::vector<std::string> ReloadFromDisk();
    // The app's --level: play the catalogue entry of that name (or any level
    // under "NewLevels/" by name) in testing mode, before the manager starts.
    static void SetTestingLevelOverride(std::string name);

private:
    int NextIndex(int index) const;
    // The level asset's path for a catalogue index, or empty (logged) when
    // the entry names no level it may load.
    std::string LevelPath(int index) const;
    void SetLevelText();
    void ApplyTestingOverride();

    int _curLevelIndex = 0;
    bool _listening = false;
    BuildRecord _levelRecord;
    std::string _testingLevelName; // a level not in the catalogue, by name
};

} // namespace wf
