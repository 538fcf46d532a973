/*
 * Runs level loading against a temporary asset directory: a JSON catalogue is written there,
 * LoadingManager reads it into the shared LevelDataSo, and MainLevel opens once the start-up
 * service reports or when there is no network. The fixture points the global asset, preference and
 * network settings at the test and resets the asset and preference ones afterwards. Tests either
 * build the whole loading scene and tick the engine, or call LoadTheLevel on a bare component to
 * look at the catalogue alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PrefsHandler.h"
#include "game/levels/LoadingManager.h"
#include "services/startup/ThirdPartyInitializationManager.h"

namespace wf {
namespace {

// A service that reports itself up when the test says so.
class ManualService : public BaseThirdPartyManager {
public:
    // Start-up stays pending until the test calls this, so the scene can be held back for as many
    // frames as a test needs.
    void Report() { OnInitializationComplete("Manual"); }
};

class LoadingFixture : public ::testing::Test {
protected:
    // Process id plus test name gives each test its own directory, so parallel runs do not read
    // each other's catalogues or preferences.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("webfling-loading-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Engine engine;
    LogCapture logs;
    // Set by MakeLoadingScene and not owned here; both stay null in tests that build their own
    // component.
    LoadingManager* loading = nullptr;
    ManualService* service = nullptr;
    // The LoadingManager gets this same object through its AssetRef, so what a load writes can be
    // read back here.
    std::shared_ptr<LevelDataSo> catalogue = std::make_shared<LevelDataSo>();

    LoadingFixture() {
        std::filesystem::create_directories(root / "prefs");
        Resources::SetRoots({}, root);
        PlayerPrefs::SetDirectory(root / "prefs");
        // Set for each test, so the offline test's NotReachable does not carry over into a later
        // one.
        Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        engine.GetScenes().RegisterScene("MainLevel", [](Scene&) { GameObject::Create("LevelsManager"); });
        catalogue->data.levelSequenceData = {"Stored1", "Stored2"};
    }
    // Members are destroyed after this body, so the engine still exists during the resets. The
    // directory goes last, once preferences and resources no longer point at it.
    ~LoadingFixture() override {
        PrefsHandler::ResetToDefaults();
        PlayerPrefs::SetDirectory({});
        Resources::SetRoots({}, {});
        Resources::ClearCache();
        std::filesystem::remove_all(root);
    }
    void WriteCatalogue(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }

    // The loading scene as the designer sets it up.
    void MakeLoadingScene(bool fetchFromJson) {
        GameObject& go = GameObject::Create("Loading");
        auto& startup = go.AddComponent<ThirdPartyInitializationManager>();
        service = &GameObject::Create("Service").AddComponent<ManualService>();
        startup._thirdPartyTasks.emplace_back(service);
        loading = &go.AddComponent<LoadingManager>();
        loading->fetchFromJson = fetchFromJson;
        loading->levelsData = AssetRef<LevelDataSo>("Catalogue", catalogue);
        loading->initializationManager = Ref<ThirdPartyInitializationManager>(&startup);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }
};

TEST_F(LoadingFixture, TheGameplaySceneWaitsForTheServices) {
    PlayerPrefs::SetInt("UseHeavyMass", 0); // an earlier run fetched false
    // The extra "note" key shows that unknown fields do not spoil a catalogue.
    WriteCatalogue("LevelSequenceData0.json", R"({"levelSequenceData": ["A", "B", "C"], "note": "ignored"})");
    MakeLoadingScene(true);
    Frames(1);
    EXPECT_FALSE(PrefsHandler::UseHeavyRb) << "the last fetch's switch, taken before the services start";
    EXPECT_EQ(catalogue->data.levelSequenceData, (std::vector<std::string>{"A", "B", "C"}));
    Frames(30);
    EXPECT_EQ(GameObject::Find("LevelsManager"), nullptr) << "held back while the services start";

    service->Report();
    Frames(2);
    EXPECT_NE(GameObject::Find("LevelsManager"), nullptr);
    EXPECT_EQ(engine.GetScenes().GetActiveScene().GetName(), "MainLevel");
    EXPECT_NE(GameObject::Find("Loading"), nullptr) << "the start-up survives the scene switch";
}

TEST_F(LoadingFixture, AStoredListIsKeptWhenNotFetchingOrWhenTheFileIsBad) {
    // Each row gives the fetch flag, the file text and a fragment the log must contain; a null
    // fragment means nothing may be logged. The stored list must survive every row, so ["X", 3]
    // may not leave a lone "X" behind.
    const struct {
        bool fetch;
        const char* file; // nullptr: no catalogue file
        const char* logged;
    } cases[] = {
        {false, R"({"levelSequenceData": ["X"]})", nullptr},
        {true, nullptr, "No Level Data Found---Check Please"},
        {true, R"({"levelSequenceData": ["X",)", "LevelSequenceData0.json: not a level catalogue"},
        {true, R"({"levels": ["X"]})", "field \"levelSequenceData\" must be a list"},
        {true, R"({"levelSequenceData": ["X", 3]})", "\"levelSequenceData[1]\": is not a level name"},
        {true, R"({"levelSequenceData": []})", "LevelSequenceData0.json: field \"levelSequenceData\" lists no levels"},
        // Once hung the loading screen with nothing logged.
        {true, R"({"levelSequenceData": ["X", 1e999]})", "LevelSequenceData0.json: number overflow parsing '1e999' at levelSequenceData[1]"},
        {true, R"({"levelSequenceData": ["X", "../../Secrets"]})", "\"levelSequenceData[1]\": \"../../Secrets\" is not a level name"},
        {true, R"({"levelSequenceData": ["X"], "levelSequenceData": ["Y"]})", "\"levelSequenceData\" is given twice"},
    };
    for (const auto& c : cases) {
        // File and cache are both cleared, or the row without a file could still find the text of
        // the row before it.
        std::filesystem::remove(root / "LevelSequenceData0.json");
        Resources::ClearCache();
        if (c.file) WriteCatalogue("LevelSequenceData0.json", c.file);
        catalogue->data.levelSequenceData = {"Stored1", "Stored2"};
        logs.Clear();
        GameObject& go = GameObject::Create("Loading");
        auto& l = go.AddComponent<LoadingManager>();
        l.fetchFromJson = c.fetch;
        l.levelsData = AssetRef<LevelDataSo>("Catalogue", catalogue);
        // Called directly with no tick, so no service or scene switch is involved.
        l.LoadTheLevel();
        EXPECT_EQ(catalogue->data.levelSequenceData, (std::vector<std::string>{"Stored1", "Stored2"})) << c.file;
        if (c.logged) EXPECT_TRUE(logs.Contains(c.logged)) << logs.All();
        else EXPECT_EQ(logs.Lines().size(), 0u) << logs.All();
        engine.DestroyNow(go);
    }
}

TEST_F(LoadingFixture, TheFileReadAlwaysEndsInZero) {
    WriteCatalogue("LevelSequenceData0.json", R"({"levelSequenceData": ["Zero"]})");
    WriteCatalogue("LevelSequenceData5.json", R"({"levelSequenceData": ["Five"]})");
    auto& l = GameObject::Create("Loading").AddComponent<LoadingManager>();
    l.levelsData = AssetRef<LevelDataSo>("Catalogue", catalogue);
    // Files 0 and 5 both exist, so getting "Zero" proves the index was reset to 0 rather than that
    // file 5 was missing. The test leaves fetchFromJson at its default and needs that default to
    // fetch.
    l.usingIndex = 5;
    l.LoadTheLevel();
    EXPECT_EQ(catalogue->data.levelSequenceData, std::vector<std::string>{"Zero"});
    EXPECT_EQ(l.usingIndex, 0);

    std::string forty = R"({"levelSequenceData": [)";
    // The comma goes in front of every entry but the first, giving "L0","L1" and so on up to
    // "L39".
    for (int i = 0; i < 40; ++i) forty += (i ? ",\"L" : "\"L") + std::to_string(i) + "\"";
    WriteCatalogue("LevelSequenceData0.json", forty + "]}");
    // The same file name was loaded a moment ago, so the cache is emptied to make the second load
    // see the new text.
    Resources::ClearCache();
    l.LoadTheLevel();
    ASSERT_EQ(catalogue->data.levelSequenceData.size(), 40u);
    // Sorting by name would put "L9" last instead.
    EXPECT_EQ(catalogue->data.levelSequenceData[39], "L39") << "file order is play order";
}

TEST_F(LoadingFixture, WithoutNetworkTheGameOpensAsSoonAsTheSceneHasLoaded) {
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    WriteCatalogue("LevelSequenceData0.json", R"({"levelSequenceData": ["A"]})");
    MakeLoadingScene(true);
    // The service never reports here, so the scene can open only because the network is
    // unreachable.
    Frames(2);
    EXPECT_NE(GameObject::Find("LevelsManager"), nullptr);
}

} // namespace
} // namespace wf
