#include "game/levels/LevelsManager.h"

#include <limits>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabBuilder.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/GameEvents.h"
#include "game/core/IProgressionReporter.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PrefsData.h"
#include "game/input/BaseController.h"
#include "game/input/InputManager.h"
#include "game/levels/LevelCheck.h"
#include "game/levels/LevelComponent.h"
#include "game/levels/PuppetCounter.h"

namespace wf {
namespace {

std::string& TestingOverride() {
    static std::string name;
    return name;
}

bool SafeLevelName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

} // namespace

void LevelsManager::SetTestingLevelOverride(std::string name) { TestingOverride() = std::move(name); }

void LevelsManager::ApplyTestingOverride() {
    const std::string& name = TestingOverride();
    if (name.empty()) return;
    isTesting = true;
    toSpawnLevel = true;
    const auto& list = levelsData ? levelsData->data.levelSequenceData : std::vector<std::string>{};
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) {
            levelIndexToUse = static_cast<int>(i);
            return;
        }
    // Not in the catalogue: a designer's level by name.
    _testingLevelName = name;
    levelIndexToUse = 0;
}

void LevelsManager::Awake() {
    ApplyTestingOverride();
    Application::SetTargetFrameRate(TargetFrameRate);
    totalLevels = levelsData ? static_cast<int>(levelsData->data.levelSequenceData.size()) : 0;
    if (totalLevels == 0 && _testingLevelName.empty())
        Log::Error(GetGameObject().GetName(), ": LevelsManager: the level catalogue is empty; there is nothing to play");
    if (!isTesting) IProgressionReporter::Report([](IProgressionReporter& r) { r.OnPlayStarted(); });
    _curLevelIndex = PrefsData::GetLevelIndex.Get();
    if (isTesting) {
        _curLevelIndex = levelIndexToUse;
        PrefsData::GetLevelCount.Set(levelIndexToUse + 1);
        LevelComponent* existing = nullptr;
        for (const auto& o : Engine::Current().GetObjects())
            if (auto* lc = o->GetComponent<LevelComponent>()) {
                existing = lc;
                break;
            }
        if (existing) {
            curLevel = Ref<LevelComponent>(existing);
            AdjustThePunchPivot();
        } else if (toSpawnLevel) {
            RespawnALevel();
        }
        // Testing mode answers no game states, so the label is set here once.
        SetLevelText();
    }
}

void LevelsManager::OnEnable() {
    if (isTesting || _listening) return;
    GameEvents::GameStateChanged.Listen({this, &LevelsManager::SpawnTheLevel});
    GameEvents::KilledAllPuppet.Listen({this, &LevelsManager::OnAllPuppetsKilled});
    _listening = true;
}

void LevelsManager::OnDestroy() {
    if (_listening) {
        GameEvents::GameStateChanged.Remove({this, &LevelsManager::SpawnTheLevel});
        GameEvents::KilledAllPuppet.Remove({this, &LevelsManager::OnAllPuppetsKilled});
    }
    _listening = false;
    // The holder, a child of this object, goes with it.
    _prepared = PreparedLevel{};
    _prepareStep = PrepareStep::None;
}

void LevelsManager::Update() {
    // Not in the frame of the last death, which has its own work (the break,
    // the celebration); then one step a frame.
    if (_prepareStep == PrepareStep::None || Time::FrameCount() <= _prepareAskedInFrame) return;
    if (_prepareStep == PrepareStep::Read) {
        // Kept in the cache; what is wrong with the entry is said by the build.
        const std::string path = LevelPath(NextIndex(_curLevelIndex), true);
        if (!path.empty()) (void)Resources::LoadPrefab(path, false);
        _prepareStep = PrepareStep::Build;
        return;
    }
    _prepareStep = PrepareStep::None;
    PrepareNextLevel();
}

void LevelsManager::OnAllPuppetsKilled() {
    if (totalLevels == 0) return;
    _prepareStep = PrepareStep::Read;
    _prepareAskedInFrame = Time::FrameCount();
}

void LevelsManager::PrepareNextLevel() {
    const int wanted = NextIndex(_curLevelIndex);
    if (_prepared.root && _prepared.wanted == wanted) return; // built at an earlier win of this level
    DiscardPreparedLevel();
    if (!_preparedHolder) {
        // A child, so that it goes with the manager; at the world's origin,
        // so that what is built in it stands where it will play.
        GameObject& holder = GameObject::Create("Next level (prepared)", &GetTransform());
        holder.GetTransform().SetPositionAndRotation({0, 0, 0}, Quat{1, 0, 0, 0});
        holder.SetActive(false);
        _preparedHolder = Ref<GameObject>(&holder);
    }
    int index = wanted;
    BuildRecord record;
    if (LevelComponent* level = BuildLevel(index, &_preparedHolder->GetTransform(), record)) {
        Engine::Current().PrepareAhead(level->GetGameObject());
        _prepared.root = Ref<GameObject>(&level->GetGameObject());
        _prepared.wanted = wanted;
        _prepared.index = index;
        _prepared.record = std::move(record);
    }
}

bool LevelsManager::TakePreparedLevel() {
    _prepareStep = PrepareStep::None;
    GameObject* root = _prepared.root.Get();
    // Kept when it is for another entry: a restart in the win moment
    // replays this level, whose next win wants the same successor.
    if (!root || root->IsDestroyPending() || _prepared.wanted != _curLevelIndex) return false;
    _curLevelIndex = _prepared.index;
    _levelRecord = std::move(_prepared.record);
    _prepared = PreparedLevel{};
    // Out of the inactive holder it wakes: Awake and OnEnable now, Start
    // with the next frame, as a level built here would.
    root->GetTransform().SetParent(nullptr, false);
    LevelComponent* level = root->GetComponent<LevelComponent>();
    curLevel = Ref<LevelComponent>(level);
    return level != nullptr;
}

void LevelsManager::DiscardPreparedLevel() {
    if (GameObject* root = _prepared.root.Get()) Engine::Current().DestroyNow(*root);
    _prepared = PreparedLevel{};
}

void LevelsManager::Start() { GameEvents::GameStateChanged.Send(GameState::LevelStart); }

int LevelsManager::NextIndex(int index) const {
    const int next = index + 1;
    return next < totalLevels ? next : 0;
}

std::string LevelsManager::LevelPath(int index, bool quiet) const {
    if (!_testingLevelName.empty()) return SafeLevelName(_testingLevelName) ? LevelsPath + _testingLevelName : std::string();
    if (index < 0 || index >= totalLevels) return {};
    const std::string& name = levelsData->data.levelSequenceData[static_cast<size_t>(index)];
    if (!SafeLevelName(name)) {
        if (!quiet) Log::Error("level catalogue entry ", index, " \"", name, "\" would leave ", LevelsPath, "; skipped");
        return {};
    }
    return LevelsPath + name;
}

LevelComponent* LevelsManager::BuildLevel(int& index, Transform* parent, BuildRecord& record) {
    const int tries = _testingLevelName.empty() ? totalLevels : 1;
    for (int attempt = 0; attempt < tries; ++attempt) {
        const std::string path = LevelPath(index);
        if (!path.empty()) {
            auto level = Instantiate(path, parent, &record);
            if (level) {
                // The validator's list: what it names, a player meets here.
                std::vector<std::string> faults;
                LevelCheck::Check(*level.Value(), path + ".json", faults);
                for (const std::string& fault : faults) Log::Error(fault);
                if (LevelComponent* component = level.Value()->GetComponent<LevelComponent>()) return component;
                Log::Error(path, ": skipped");
                Engine::Current().DestroyNow(*level.Value());
            } else {
                Log::Error("level \"", path, "\" could not be loaded: ", level.ErrorText(), "; trying the next one");
            }
        }
        if (!_testingLevelName.empty()) break;
        index = NextIndex(index);
    }
    record = BuildRecord{};
    return nullptr;
}

void LevelsManager::RespawnALevel() {
    // A win of the level being replaced must not advance past its successor.
    PuppetCounter::CancelPendingWins();
    if (LevelComponent* old = curLevel.Get()) Destroy(old->GetGameObject());
    curLevel.Reset();
    if (totalLevels == 0 && _testingLevelName.empty()) return;
    if (_curLevelIndex < 0 || _curLevelIndex >= totalLevels) {
        if (_testingLevelName.empty())
            Log::Error("level index ", _curLevelIndex, " is outside the catalogue of ", totalLevels,
                       " levels; playing the first loadable one");
        _curLevelIndex = 0;
    }
    if (!TakePreparedLevel()) curLevel = Ref<LevelComponent>(BuildLevel(_curLevelIndex, nullptr, _levelRecord));
    if (!curLevel) {
        Log::Error("no level of the catalogue could be loaded");
        return;
    }
    AdjustThePunchPivot();
    if (Camera* overlay = overlayCamera.Get()) {
        overlay->GetGameObject().SetActive(false);
        Camera* levelCam = curLevel->GetLevelCamera() ? curLevel->GetLevelCamera()->GetGameObject().GetComponent<Camera>()
                                                      : nullptr;
        if (InputManager* input = inputManager.Get())
            if (BaseController* c = input->GetActiveController()) c->SetAimingCamera(levelCam);
        if (levelCam && !curLevel->KeepOriginalFov()) overlay->fieldOfView = levelCam->fieldOfView;
        overlay->GetGameObject().SetActive(true);
    }
}

void LevelsManager::AdjustThePunchPivot() {
    BaseController* controller = inputManager ? inputManager->GetActiveController() : nullptr;
    if (controller) punchPivot = Ref<Transform>(controller->GetTheControllingPivot());
    Transform* pivot = punchPivot.Get();
    LevelComponent* level = curLevel.Get();
    if (!pivot || !level) return;
    Transform* levelCamera = level->GetLevelCamera();
    if (!levelCamera) return;
    pivot->SetParent(levelCamera, true);
    if (Camera* overlay = overlayCamera.Get()) ExtensionMethods::ZeroOutThePosAndRot(overlay->GetTransform(), levelCamera);
    if (controller) {
        pivot->SetLocalPosition(controller->GetPositionVector());
        pivot->SetLocalEulerAngles(controller->GetRotationVector());
    }
    pivot->GetGameObject().SetActive(true);
    Camera* levelCam = levelCamera->GetGameObject().GetComponent<Camera>();
    if (controller) controller->SetAimingCamera(levelCam);
    if (Camera* overlay = overlayCamera.Get()) {
        if (levelCam && !level->KeepOriginalFov()) overlay->fieldOfView = levelCam->fieldOfView;
        overlay->GetGameObject().SetActive(true);
    }
}

void LevelsManager::SpawnTheLevel(GameState state) {
    const auto reportStart = [](IProgressionReporter& r) { r.OnLevelStarted(PrefsData::GetLevelCount.Get()); };
    switch (state) {
    case GameState::LevelComplete: {
        IProgressionReporter::Report([](IProgressionReporter& r) { r.OnLevelCompleted(PrefsData::GetLevelCount.Get()); });
        _curLevelIndex = NextIndex(_curLevelIndex);
        StoreProgress(PrefsData::NextLevelCount());
        IProgressionReporter::Report(reportStart);
        if (Transform* pivot = punchPivot.Get()) pivot->SetParent(nullptr, true);
        RespawnALevel();
        break;
    }
    case GameState::LevelStart:
        RespawnALevel();
        IProgressionReporter::Report(reportStart);
        break;
    case GameState::LevelDone: break;
    }
    PrefsData::GetLevelIndex.Set(_curLevelIndex);
    SetLevelText();
}

void LevelsManager::StoreProgress(int32_t levelCount) {
    // One write for the index and the number, made on the preference
    // writer's thread, not on this frame. The last win is on disk before
    // this one is stored: that write ended seconds ago, so this waits only
    // on a disk that has stalled, and a kill never costs more than one level.
    PlayerPrefs::Flush();
    PrefsData::SetLevelProgress(_curLevelIndex, levelCount);
}

void LevelsManager::SetLevelText() {
    if (Text* label = levelCountText.Get()) label->text = "Level " + std::to_string(PrefsData::GetLevelCount.Get());
}

void LevelsManager::ReloadTheLevel() {
    GameEvents::GameStateChanged.Send(GameState::LevelStart);
    // Outside testing mode the LevelStart listener has just rebuilt the
    // level; a second build in the same frame would only be thrown away.
    if (isTesting) RespawnALevel();
}

std::vector<std::string> LevelsManager::ReloadFromDisk() {
    if (!curLevel || !_levelRecord.prefab) return {"no level is in play to reload"};
    const std::string path = _levelRecord.prefab->GetResourcePath();
    // Every cached file may be the changed one (the level, a prefab it
    // places, a material); all are read again, and the level built ahead
    // from the old files is dropped.
    DiscardPreparedLevel();
    _prepareStep = PrepareStep::None;
    Resources::ClearCache();
    auto prefab = Resources::LoadPrefab(path);
    if (!prefab) return prefab.Errors();
    // Built and checked aside first, so that a broken file leaves the level
    // in play untouched.
    BuildOptions trial;
    trial.validateOnly = true;
    trial.check = [&](const std::vector<GameObject*>& roots, std::vector<std::string>& errors) {
        if (roots.size() != 1 || !roots.front()->GetComponent<LevelComponent>())
            errors.push_back(prefab.Value()->GetFileName() + ": the level's root has no LevelComponent");
    };
    if (auto built = PrefabBuilder::Build(*prefab.Value(), trial); !built) return built.Errors();
    RespawnALevel();
    if (!curLevel || _levelRecord.prefab != prefab.Value()) return {path + ": could not be rebuilt (see the log)"};
    return {};
}

void LevelsManager::ReplayPreviousLevel() { GameEvents::GameStateChanged.Send(GameState::LevelStart); }

void LevelsManager::GoForNextLevel() {
    _curLevelIndex = NextIndex(_curLevelIndex);
    const int32_t levelCount = PrefsData::NextLevelCount();
    RespawnALevel();
    // Stored after the spawn: an entry that would not load was skipped, and
    // the next run must resume at the level actually played.
    StoreProgress(levelCount);
    SetLevelText();
}

} // namespace wf

WF_COMPONENT(wf::LevelsManager) {
    t.Field("isTesting", &wf::LevelsManager::isTesting);
    t.Field("toSpawnLevel", &wf::LevelsManager::toSpawnLevel);
    t.Field("levelIndexToUse", &wf::LevelsManager::levelIndexToUse);
    t.Field("levelsData", &wf::LevelsManager::levelsData);
    t.Field("punchPivot", &wf::LevelsManager::punchPivot);
    t.Field("inputManager", &wf::LevelsManager::inputManager);
    t.Field("overlayCamera", &wf::LevelsManager::overlayCamera);
    t.Field("levelCountText", &wf::LevelsManager::levelCountText);
    t.Method("ReloadTheLevel", &wf::LevelsManager::ReloadTheLevel);
    t.Method("ReplayPreviousLevel", &wf::LevelsManager::ReplayPreviousLevel);
    t.Method("GoForNextLevel", &wf::LevelsManager::GoForNextLevel);
}
