// The designer's tools on the whole game, headless: a shipped level saved
// back to its file unchanged, the level reloaded from its files (F5 and
// hot reload share the path) through a broken file and its fix, and a
// finger held across a reload let go of by either.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/DesignerReload.h"
#include "engine/assets/BuildRecord.h"
#include "engine/assets/HotReload.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/InotifyFileWatcher.h"
#include "engine/assets/LevelEdits.h"
#include "engine/assets/LevelWriter.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "game/input/InputManager.h"
#include "game/input/LineSmooth.h"
#include "game/input/WebThrowController.h"
#include "game/levels/LevelComponent.h"
#include "game/levels/LevelsManager.h"
#include "game/levels/PuppetCounter.h"
#include "tests/e2e/PlaySession.h"
#include "tools/autoplay/Autoplay.h"

namespace wf::test {
namespace {

namespace fs = std::filesystem;

std::string ShippedText(const std::string& level) {
    return Files::ReadText(fs::path(WEBFLING_ASSET_ROOT) / "NewLevels" / (level + ".json")).Value();
}

// A designer's --assets folder holding copies of shipped files, searched
// before assets/, so that the tests change files without touching assets/.
struct DesignerFolder {
    explicit DesignerFolder(const std::string& tag) : dir(tag) {}
    fs::path Copy(const std::string& file) const {
        fs::create_directories((dir.path / file).parent_path());
        fs::copy_file(fs::path(WEBFLING_ASSET_ROOT) / file, dir.path / file, fs::copy_options::overwrite_existing);
        return dir.path / file;
    }
    // Rewrites `file` with `from` replaced by `to` (which must be there).
    static void Replace(const fs::path& file, const std::string& from, const std::string& to) {
        std::string text = Files::ReadText(file).Value();
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        ASSERT_EQ(Files::WriteAtomically(file, text), "");
    }
    TempDir dir;
};

// The session's game reading `designer`'s copies over the built-in assets,
// until its first level shows.
bool PlayFrom(const DesignerFolder& designer, PlaySession& s) {
    Resources::SetRoots({designer.dir.path}, WEBFLING_ASSET_ROOT);
    return s.RunUntil([&] { return s.Level() != nullptr; }, 10);
}

PuppetCounter* Counter(const PlaySession& s) {
    return s.Level() ? s.Level()->GetGameObject().GetComponent<PuppetCounter>() : nullptr;
}

// Levels with prefab instances, overrides and designer-bound events, in the
// house layout and in plain two-space JSON.
class ShippedLevelSave : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedLevelSave, SavedUneditedItIsTheSameFile) {
    const std::string name = GetParam();
    TempDir prefs(std::string("save-") + name);
    PlaySession s(prefs.path);
    ASSERT_TRUE(s.RunUntil([&] { return s.Level() != nullptr; }, 10));
    // Built beside the level in play, as the level manager builds one.
    BuildRecord record;
    auto level = Instantiate("NewLevels/" + name, nullptr, &record);
    ASSERT_TRUE(level) << level.ErrorText();
    ASSERT_TRUE(record.prefab);
    EXPECT_EQ(record.prefab->GetResourcePath(), "NewLevels/" + name);
    // Played a little first: what play changes is not the designer's and is
    // not saved.
    s.Frame(30);

    auto saved = LevelWriter::Write(record, LevelEdits{});
    ASSERT_TRUE(saved) << saved.ErrorText();
    EXPECT_TRUE(saved.Value().notSaved.empty());
    const std::string shipped = ShippedText(name);
    // Byte for byte, or only the layout normalised.
    const std::string normalised = LevelWriter::Format(nlohmann::ordered_json::parse(shipped));
    EXPECT_EQ(saved.Value().text, normalised);
    if (normalised == shipped) {
        EXPECT_EQ(saved.Value().text, shipped);
    }
    // And with every difference saved, what play changed comes out too: the
    // reason the inspector saves only what it noted.
    auto everything = LevelWriter::Write(record, LevelEdits::Everything());
    ASSERT_TRUE(everything) << everything.ErrorText();
    EXPECT_NE(everything.Value().text, normalised);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelSave,
                         ::testing::Values("Level1", "Level3", "PushBarrel", "SawTrack", "Scripted3", "Toolbox1",
                                           "ScriptSandboxTriggers", "ToolboxSandboxSetPieces"));

TEST(DesignerReload, AnEditedLevelSavedIsWhatTheReloadBuilds) {
    TempDir prefs("save-edited");
    DesignerFolder designer("save-edited-assets");
    const fs::path levelFile = designer.Copy("NewLevels/Level1.json");
    PlaySession s(prefs.path); // a fresh install: Level1
    ASSERT_TRUE(PlayFrom(designer, s));
    s.Frame(30);

    // As the inspector edits: the value set, and the edit noted.
    LevelEdits edits;
    Counter(s)->puppetsInThisLevel = 1;
    edits.Note(*Counter(s), "puppetsInThisLevel");
    GameObject& rock = s.Level()->GetGameObject().GetTransform().Find("Scenery/Rock")->GetGameObject();
    rock.GetTransform().SetLocalPosition({2.5f, 0.25f, 4});
    edits.Note(rock, "transform");
    const BuildRecord& record = s.Manager()->GetLevelRecord();
    auto file = LevelWriter::FileOf(record);
    ASSERT_TRUE(file);
    EXPECT_EQ(file.Value(), levelFile);
    auto saved = LevelWriter::Save(record, file.Value(), edits);
    ASSERT_TRUE(saved) << saved.ErrorText();
    EXPECT_TRUE(saved.Value().notSaved.empty());

    const LevelComponent* before = s.Level();
    EXPECT_EQ(s.Manager()->ReloadFromDisk(), std::vector<std::string>{});
    s.Frame();
    ASSERT_NE(s.Level(), before);
    EXPECT_EQ(Counter(s)->puppetsInThisLevel, 1);
    const Transform* reloaded = s.Level()->GetGameObject().GetTransform().Find("Scenery/Rock");
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->GetLocalPosition(), Vec3(2.5f, 0.25f, 4));
    EXPECT_NE(Files::ReadText(levelFile).Value().find("\"position\": [2.5, 0.25, 4]"), std::string::npos);
}

// F5 and a file changed on disk go through the same reload; the watcher is
// the kernel's, whose events are queued by the writes themselves.
TEST(DesignerReload, ABrokenFileKeepsTheLevelPlayingAndItsFixReloadsIt) {
    TempDir prefs("reload-broken");
    DesignerFolder designer("reload-broken-assets");
    const fs::path levelFile = designer.Copy("NewLevels/Level1.json");
    const fs::path puppetFile = designer.Copy("Puppets/Puppet.json");
    PlaySession s(prefs.path); // a fresh install: Level1
    ASSERT_TRUE(PlayFrom(designer, s));

    std::string error;
    auto watcher = InotifyFileWatcher::Open(error);
    ASSERT_TRUE(watcher) << error;
    HotReload reload(std::move(watcher),
                     {[&] { return s.Manager()->GetLevelRecord().prefab->GetResourcePath(); },
                      [&] { return s.Manager()->ReloadFromDisk(); }});
    EXPECT_FALSE(reload.Update(false));
    const auto& watched = reload.GetWatched();
    for (const fs::path& f : {levelFile, puppetFile, fs::path(WEBFLING_ASSET_ROOT) / "Puppets/Puppet.json"})
        EXPECT_NE(std::find(watched.begin(), watched.end(), f), watched.end()) << f;

    // The level file broken: the error names file, object and field; the
    // same level object plays on.
    const LevelComponent* good = s.Level();
    DesignerFolder::Replace(levelFile, "\"puppetsInThisLevel\": 2", "\"puppetsInThisLevel\": \"two\"");
    EXPECT_TRUE(reload.Update(false));
    EXPECT_NE(reload.GetError().find("NewLevels/Level1.json: Level1: component PuppetCounter: field \"puppetsInThisLevel\""),
              std::string::npos)
        << reload.GetError();
    s.Frame(5);
    EXPECT_EQ(s.Level(), good);
    EXPECT_TRUE(reload.Update(true)) << "F5 tries again";
    EXPECT_FALSE(reload.GetError().empty());
    s.Frame();
    EXPECT_EQ(s.Level(), good);

    // Fixed: reloaded, the error gone.
    DesignerFolder::Replace(levelFile, "\"puppetsInThisLevel\": \"two\"", "\"puppetsInThisLevel\": 3");
    EXPECT_TRUE(reload.Update(false));
    EXPECT_EQ(reload.GetError(), "");
    s.Frame();
    ASSERT_NE(s.Level(), good);
    EXPECT_EQ(Counter(s)->puppetsInThisLevel, 3);
    EXPECT_FALSE(reload.Update(false)) << "nothing changed since";

    // A prefab the level places, broken and fixed, the same way.
    const LevelComponent* second = s.Level();
    DesignerFolder::Replace(puppetFile, "\"pinWeight\": 1,", "\"pinWeight\": true,");
    EXPECT_TRUE(reload.Update(false));
    EXPECT_NE(reload.GetError().find("Puppets/Puppet.json"), std::string::npos) << reload.GetError();
    EXPECT_NE(reload.GetError().find("pinWeight"), std::string::npos) << reload.GetError();
    s.Frame();
    EXPECT_EQ(s.Level(), second);
    DesignerFolder::Replace(puppetFile, "\"pinWeight\": true,", "\"pinWeight\": 1,");
    EXPECT_TRUE(reload.Update(false));
    EXPECT_EQ(reload.GetError(), "");
    s.Frame();
    EXPECT_NE(s.Level(), second);
    EXPECT_EQ(Counter(s)->puppetsInThisLevel, 3);
}

// A finger holding a puppet's limb when the level is rebuilt: the app's own
// reload (the one the window runs) lifts it, so the first frame of the new
// level holds nothing of the old one, with no web line and no joint, and the
// next touch grabs in the new level. F5 and a changed file alike; a broken
// file rebuilds nothing, so the hold on the level that plays on stays.
class HeldAcrossReload : public ::testing::TestWithParam<bool> {};

TEST_P(HeldAcrossReload, TheReloadLetsGoAndTheNextTouchGrabs) {
    const bool byKey = GetParam();
    TempDir prefs("reload-held");
    DesignerFolder designer("reload-held-assets");
    const fs::path levelFile = designer.Copy("NewLevels/Level1.json");
    PlaySession s(prefs.path); // a fresh install: Level1
    ASSERT_TRUE(PlayFrom(designer, s));
    s.Frame(60); // the puppets find their feet

    std::string error;
    auto watcher = InotifyFileWatcher::Open(error);
    ASSERT_TRUE(watcher) << error;
    app::DesignerReload reload(s.engine.GetSystem<InputSystem>(), std::move(watcher));
    EXPECT_FALSE(reload.Update(false));

    auto* web = s.Web();
    ASSERT_TRUE(web && web->lineCurve);
    const auto grabPuppetA = [&] {
        Vec2 grab;
        ASSERT_TRUE(s.Puppet("Puppet A") && s.LevelCamera());
        ASSERT_TRUE(Autoplay::FindGrabPoint(*s.LevelCamera(), *s.Puppet("Puppet A"), grab));
        s.Press(grab);
        s.Frame();
    };
    const auto holds = [&](const LevelComponent* level) {
        const Rigidbody* held = web->GetHeldRigidbody();
        return held && web->IsMouseDown && web->GetSpringJoint() && web->GetSpringJoint()->connectedBody.Get() == held &&
               held->GetTransform().IsChildOf(level->GetTransform()) && web->lineCurve->GetGameObject().IsActiveSelf();
    };
    grabPuppetA();
    const LevelComponent* old = s.Level();
    ASSERT_TRUE(holds(old)) << "the press did not grab";

    if (byKey) {
        EXPECT_TRUE(reload.Update(true));
    } else {
        DesignerFolder::Replace(levelFile, "\"puppetsInThisLevel\": 2", "\"puppetsInThisLevel\": \"two\"");
        EXPECT_TRUE(reload.Update(false));
        s.Frame();
        EXPECT_EQ(s.Level(), old);
        EXPECT_TRUE(holds(old)) << "a broken file rebuilt nothing, yet the hold was dropped";
        DesignerFolder::Replace(levelFile, "\"puppetsInThisLevel\": \"two\"", "\"puppetsInThisLevel\": 3");
        EXPECT_TRUE(reload.Update(false));
    }
    EXPECT_EQ(reload.GetHotReload().GetError(), "");
    s.Frame();
    ASSERT_NE(s.Level(), old);
    EXPECT_FALSE(web->GetHeldRigidbody());
    EXPECT_FALSE(web->GetHeldBody());
    EXPECT_FALSE(web->IsMouseDown);
    ASSERT_TRUE(web->GetSpringJoint());
    EXPECT_FALSE(web->GetSpringJoint()->connectedBody) << "the joint still pulls a body of the old level";
    EXPECT_FALSE(web->lineCurve->GetGameObject().IsActiveSelf()) << "the web line still shows";
    const auto events = s.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "OnStartInput(false)"), 1) << "let go as a lifted finger is";

    // The finger that was down lifts (too late to count), and the next touch
    // grabs a puppet of the new level.
    s.Lift();
    s.Frame(30);
    grabPuppetA();
    EXPECT_TRUE(holds(s.Level())) << "the next touch did not grab in the new level";
}

INSTANTIATE_TEST_SUITE_P(Reloads, HeldAcrossReload, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ByKey" : "ByFileChange"; });

} // namespace
} // namespace wf::test
