#pragma once
// Runs the level sequence of the gameplay scene: spawns the catalogue entry
// the player has reached under "NewLevels/", hangs the aiming pivot and the
// overlay camera under the level's camera, advances and stores progress on
// LevelComplete, reports progression and starts the interstitial countdown.
//
// The next level is built ahead, in the two seconds between the last death
// and LevelComplete, under an inactive holder where nothing in it wakes; the
// switch then only wakes it, so the frame that changes levels is not the
// one frame at 90 fps that pays for parsing and building a whole level.
//
// The game never stops on bad data: an index outside the catalogue, a name
// that would leave "NewLevels/" or a level that cannot be loaded is logged
// and the next loadable entry plays (wrapping); the stored level number is
// kept.
#include <cstdint>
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
class GameObject;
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
    void Update() override;

    void SpawnTheLevel(GameState state);
    void RespawnALevel();
    void AdjustThePunchPivot();
    void ReloadTheLevel();
    void ReplayPreviousLevel();
    void GoForNextLevel();

    int GetCurLevelIndex() const { return _curLevelIndex; }
    // The level built ahead for the next switch (inactive, not awake), or
    // null: for tests and tools.
    GameObject* GetPreparedLevel() const { return _prepared.root.Get(); }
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
    // A level built and not yet woken, under `_preparedHolder`.
    struct PreparedLevel {
        Ref<GameObject> root;
        int wanted = -1; // the catalogue entry asked for
        int index = -1;  // the entry built: the wanted one or the next that loads
        BuildRecord record;
    };
    // Ahead of a switch, one step a frame: the file read and parsed, then
    // the level built.
    enum class PrepareStep { None, Read, Build };

    int NextIndex(int index) const;
    // Builds the entry `index` asks for, or the next that loads (wrapping
    // once round), under `parent`; `index` becomes the entry built. Null,
    // with every fault logged, when none loads.
    LevelComponent* BuildLevel(int& index, Transform* parent, BuildRecord& record);
    void OnAllPuppetsKilled();
    void PrepareNextLevel();
    // The prepared level woken as the level in play, when it was built for
    // the entry `_curLevelIndex` asks for.
    bool TakePreparedLevel();
    void DiscardPreparedLevel();
    // The level asset's path for a catalogue index, or empty (logged, unless
    // `quiet`) when the entry names no level it may load.
    std::string LevelPath(int index, bool quiet = false) const;
    void SetLevelText();
    // Stores `_curLevelIndex` and `levelCount` in one write behind the game,
    // once the previous win has reached the disk.
    void StoreProgress(int32_t levelCount);
    void ApplyTestingOverride();

    int _curLevelIndex = 0;
    bool _listening = false;
    BuildRecord _levelRecord;
    std::string _testingLevelName; // a level not in the catalogue, by name
    PreparedLevel _prepared;
    PrepareStep _prepareStep = PrepareStep::None;
    uint64_t _prepareAskedInFrame = 0;
    Ref<GameObject> _preparedHolder;
};

} // namespace wf
