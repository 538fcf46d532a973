// The inspector's Save on the whole game, headless: a puppet's field edited
// as the inspector edits it, the level saved through the window's saver into
// the designer's copy of its file, and that file loaded again builds the
// puppet with the edited value; a save with nothing edited writes nothing.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/levels/LevelComponent.h"
#include "game/levels/LevelsManager.h"
#include "game/puppets/PuppetHandler.h"
#include "game/puppets/PuppetSpawner.h"
#include "tests/e2e/PlaySession.h"
#include "tools/overlay/Inspector.h"
#include "tools/overlay/LevelSaver.h"

namespace wf::test {
namespace {

namespace fs = std::filesystem;

TEST(InspectorSave, APuppetsEditedFieldIsSavedAndTheSavedFileLoadsWithIt) {
    TempDir prefs("inspector-save");
    TempDir designer("inspector-save-assets");
    fs::create_directories(designer.path / "NewLevels");
    const fs::path levelFile = designer.path / "NewLevels/Level1.json";
    fs::copy_file(fs::path(WEBFLING_ASSET_ROOT) / "NewLevels/Level1.json", levelFile);
    const std::string original = Files::ReadText(levelFile).Value();
    LevelsManager::SetTestingLevelOverride("Level1");
    PlaySession s(prefs.path);
    Resources::SetRoots({designer.path}, WEBFLING_ASSET_ROOT);
    ASSERT_TRUE(s.RunUntil([&] { return s.Level() != nullptr; }, 10));
    s.Frame(10);

    Inspector inspector;
    inspector.SetLevelSaver([&](const LevelEdits& edits) { return LevelSaver::SaveLevelInPlay(s.engine, edits); });
    inspector.Save();
    EXPECT_NE(inspector.GetMessage().find("nothing edited"), std::string::npos) << inspector.GetMessage();
    EXPECT_EQ(Files::ReadText(levelFile).Value(), original);

    Transform* puppetA = s.Level()->GetGameObject().GetTransform().Find("Puppets/Puppet A");
    ASSERT_NE(puppetA, nullptr);
    auto* spawner = puppetA->GetGameObject().GetComponent<PuppetSpawner>();
    ASSERT_NE(spawner, nullptr);
    const FieldInfo* force = TypeRegistry::Instance().Find("PuppetSpawner")->FindField("breakingForce");
    ASSERT_NE(force, nullptr);
    // A refused value is not an edit.
    EXPECT_FALSE(inspector.Edit(*spawner, *force, "hard").empty());
    EXPECT_TRUE(inspector.GetEdits().Empty());
    EXPECT_EQ(inspector.Edit(*spawner, *force, 42), "");
    EXPECT_FALSE(inspector.GetEdits().Empty());

    inspector.Save();
    EXPECT_NE(inspector.GetMessage().find(levelFile.string()), std::string::npos) << inspector.GetMessage();
    EXPECT_TRUE(inspector.GetEdits().Empty()) << "a save that worked starts the notes afresh";
    const std::string saved = Files::ReadText(levelFile).Value();
    // The puppet is an instance of the puppet prefab: the edit is its override.
    EXPECT_NE(saved.find("\"field\": \"breakingForce\",\n              \"value\": 42"), std::string::npos) << saved;

    // The saved file, loaded again: the puppet is built with the edit.
    const LevelComponent* before = s.Level();
    EXPECT_EQ(s.Manager()->ReloadFromDisk(), std::vector<std::string>{});
    s.Frame();
    ASSERT_NE(s.Level(), before);
    PuppetHandler* rebuilt = s.Puppet("Puppet A");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_FLOAT_EQ(rebuilt->breakingForce, 42.0f);
}

} // namespace
} // namespace wf::test
