// Saving a running level back to its file: load, edit, save, load again gives
// the same objects; what did not change keeps its text and its key order.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/BuildRecord.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/LevelEdits.h"
#include "engine/assets/LevelWriter.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabWriter.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "tests/engine/assets/AssetTestUtil.h"
#include "tests/engine/assets/LevelTestTypes.h"

namespace wf::test {
namespace {

namespace fs = std::filesystem;

class LevelWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A designer's folder holding the fixture level, so saves land in it.
        fs::copy(FixtureRoot("good"), dir.Path(), fs::copy_options::recursive);
        Resources::SetRoots({dir.Path()}, WEBFLING_ASSET_ROOT);
        ASSERT_TRUE(ProjectSettings::Load());
        Load();
    }
    void TearDown() override {
        ProjectSettings::ResetToDefaults();
        Resources::SetRoots({}, {});
    }

    void Load() {
        Resources::ClearCache();
        auto level = Instantiate("Levels/Level1", nullptr, &record);
        ASSERT_TRUE(level) << level.ErrorText();
        root = level.Value();
    }
    std::string FileText() const { return Files::ReadText(dir / "Levels/Level1.json").Value(); }
    static GameObject& Child(GameObject& go, std::string_view path) { return go.GetTransform().Find(path)->GetGameObject(); }
    // Every registered field, name and pose of the tree, references as paths.
    static nlohmann::json Snapshot(const GameObject& go) {
        std::vector<std::string> warnings;
        return PrefabWriter::Write(go, warnings)->GetData();
    }

    TempDir dir;
    Engine engine;
    BuildRecord record;
    GameObject* root = nullptr;
};

TEST_F(LevelWriterTest, UneditedSaveKeepsTheDataAndAHouseStyleFileByteForByte) {
    auto saved = LevelWriter::Write(record, LevelEdits::Everything());
    ASSERT_TRUE(saved) << saved.ErrorText();
    EXPECT_TRUE(saved.Value().notSaved.empty());
    // The fixture is written in another layout: same data, the house layout.
    EXPECT_EQ(nlohmann::json::parse(saved.Value().text), record.prefab->GetData());
    const std::string houseStyle = saved.Value().text;
    EXPECT_NE(houseStyle, FileText());

    // Once in the house layout, a save without edits writes the same bytes,
    // keys in the file's own order ("tag" before "transform" before
    // "components" here, not sorted).
    ASSERT_EQ(Files::WriteAtomically(dir / "Levels/Level1.json", houseStyle), "");
    engine.DestroyNow(*root);
    Load();
    auto again = LevelWriter::Save(record, LevelWriter::FileOf(record).Value(), LevelEdits::Everything());
    ASSERT_TRUE(again) << again.ErrorText();
    EXPECT_EQ(FileText(), houseStyle);
    EXPECT_LT(houseStyle.find("\"tag\""), houseStyle.find("\"transform\""));
    EXPECT_NE(houseStyle.find("\"position\": [1, 2, 3]"), std::string::npos);
}

TEST_F(LevelWriterTest, EditsSurviveSaveAndLoad) {
    GameObject& door = Child(*root, "Door");
    Hinge& doorHinge = *door.GetComponent<Hinge>();
    doorHinge.angle = 2.7f;          // not in the file yet
    doorHinge.SetEnabled(true);      // "enabled": false in the file
    doorHinge.weight = 0.25f;
    Child(*root, "Lamp").SetName("Beacon"); // references to it must follow
    Child(*root, "Crate A/Lid").GetComponent<Hinge>()->angle = 12; // has an override already
    Child(*root, "Crate B/Lid").GetComponent<Hinge>()->angle = -30; // needs a new one
    Child(*root, "Crate B").GetComponent<Counter>()->target = 9;    // on the instance root: path "."
    Child(*root, "Crate B").SetActive(true);
    Child(*root, "Crate A").GetTransform().SetLocalPosition({-2, 0.5f, 0});
    Counter& counter = *root->GetComponent<Counter>();
    counter.target = 3;
    counter.onDone.Clear();
    ASSERT_TRUE(counter.onDone.AddCall(*Child(*root, "Crate B/Latch").GetComponent<Hinge>(), "Poke"));
    const nlohmann::json edited = Snapshot(*root);

    auto saved = LevelWriter::Save(record, dir / "Levels/Level1.json", LevelEdits::Everything());
    ASSERT_TRUE(saved) << saved.ErrorText();
    EXPECT_TRUE(saved.Value().notSaved.empty()) << saved.Value().notSaved.front();
    const std::string text = saved.Value().text;
    EXPECT_NE(text.find("\"angle\": 2.7,"), std::string::npos) << text; // the float as written, not 2.700000047
    EXPECT_NE(text.find("\"linked\": [\"Beacon\", \"Crate A\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"position\": [-2, 0.5, 0]"), std::string::npos) << text; // whole numbers as the files write them
    // A new designer-bound call in its documented key order.
    const size_t call = text.find("\"target\": \"Crate B/Latch\"");
    ASSERT_NE(call, std::string::npos) << text;
    EXPECT_LT(call, text.find("\"component\": \"Hinge\",\n            \"method\": \"Poke\"")) << text;

    engine.DestroyNow(*root);
    Load();
    EXPECT_EQ(Snapshot(*root), edited);
    EXPECT_EQ(Child(*root, "Door").GetComponent<Hinge>()->linked[0].Get(), &Child(*root, "Beacon"));

    // The instance's override of Lid's angle was updated in place, not added twice.
    const nlohmann::json& crateA = record.prefab->GetData()["children"][2];
    ASSERT_EQ(crateA["overrides"].size(), 3u);
    EXPECT_EQ(crateA["overrides"][0]["value"], 12);
    const nlohmann::json& crateB = record.prefab->GetData()["children"][3];
    EXPECT_EQ(crateB["overrides"], nlohmann::json::parse(R"([
        {"path": ".", "component": "Counter", "field": "target", "value": 9},
        {"path": "Lid", "component": "Hinge", "field": "angle", "value": -30}])"));
}

TEST_F(LevelWriterTest, OnlyNotedEditsAreSaved) {
    Hinge& door = *Child(*root, "Door").GetComponent<Hinge>();
    Hinge& lid = *Child(*root, "Crate A/Lid").GetComponent<Hinge>();
    door.angle = 45;
    door.weight = 0.5f;                    // changed by play, not by the designer
    lid.angle = 12;
    Child(*root, "Lamp").SetName("Beacon"); // likewise
    Child(*root, "Crate B").SetActive(true);
    LevelEdits edits;
    edits.Note(door, "angle");
    edits.Note(lid, "angle");
    edits.Note(Child(*root, "Crate B"), "active");

    auto saved = LevelWriter::Write(record, edits);
    ASSERT_TRUE(saved) << saved.ErrorText();
    nlohmann::json expected = record.prefab->GetData();
    expected["children"][0]["components"][0]["fields"]["angle"] = 45;
    expected["children"][2]["overrides"][0]["value"] = 12;
    expected["children"][3]["active"] = true;
    EXPECT_EQ(nlohmann::json::parse(saved.Value().text), expected);

    // Nothing noted: the file as it was, whatever play did.
    auto untouched = LevelWriter::Write(record, LevelEdits{});
    ASSERT_TRUE(untouched);
    EXPECT_EQ(nlohmann::json::parse(untouched.Value().text), record.prefab->GetData());
}

TEST_F(LevelWriterTest, WhatCannotBeSavedIsNamedAndTheRestIsSaved) {
    GameObject& outsider = engine.CreateObject("Outsider");
    Hinge& door = *Child(*root, "Door").GetComponent<Hinge>();
    door.counter.Reset(&outsider.AddComponent<Counter>());
    door.weight = 0.5f;
    Child(*root, "Crate A/Latch").GetTransform().SetLocalPosition({0, 3, 0}); // inside an instance
    Child(*root, "Crate A/Latch").GetComponent<Hinge>()->angle = 7;           // a field: an override
    engine.DestroyNow(Child(*root, "Lamp"));
    // Made while playing: not level data, left out without a word.
    Child(*root, "Door").AddComponent<Counter>();
    engine.CreateObject("Spark").GetTransform().SetParent(&root->GetTransform(), false);

    auto saved = LevelWriter::Write(record, LevelEdits::Everything());
    ASSERT_TRUE(saved) << saved.ErrorText();
    const auto& notSaved = saved.Value().notSaved;
    ASSERT_EQ(notSaved.size(), 5u);
    auto mentions = [&](const std::string& what) {
        for (const std::string& line : notSaved)
            if (line.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("Levels/Level1.json: Level/Door: component Hinge: field \"counter\" refers to an object outside"));
    EXPECT_TRUE(mentions("Levels/Level1.json: Level/Crate A/Latch: transform/position changed inside a prefab instance"));
    EXPECT_TRUE(mentions("Levels/Level1.json: Level/Lamp: destroyed while playing"));
    // Wires to the destroyed lamp are kept with its data.
    EXPECT_TRUE(mentions("Level/Door: component Hinge: field \"linked\" refers to an object destroyed while playing"));
    EXPECT_TRUE(mentions("Levels/Level1.json: Level: component Counter: field \"onDone\" refers to an object destroyed"));

    const auto data = nlohmann::json::parse(saved.Value().text);
    EXPECT_EQ(data["children"][0]["components"][0]["fields"]["weight"], 0.5);
    EXPECT_FALSE(data["children"][0]["components"][0]["fields"].contains("counter"));
    EXPECT_EQ(data["children"].size(), 4u);
    EXPECT_EQ(data["children"][1], nlohmann::json::parse(R"({"name": "Lamp"})"));
    EXPECT_EQ(data["components"], record.prefab->GetData()["components"]);
    EXPECT_EQ(data["children"][0]["components"][0]["fields"]["linked"], nlohmann::json::parse(R"(["Lamp", "#2"])"));
    EXPECT_EQ(data["children"][2]["overrides"].back(),
              nlohmann::json::parse(R"({"path": "Latch", "component": "Hinge", "field": "angle", "value": 7})"));
}

// "transform" is noted whole; only its members that moved beyond float noise
// are rewritten, and the others keep the file's text (and stay absent where
// the file leaves them out).
TEST_F(LevelWriterTest, OnlyTransformMembersThatReallyChangedAreRewritten) {
    Transform& level = root->GetTransform();
    Transform& door = Child(*root, "Door").GetTransform();
    const Quat noise = glm::angleAxis(2e-6f, glm::normalize(Vec3(1, 1, 0))); // radians: under a ten-thousandth of a degree
    level.SetLocalPosition({4, 5, 6});
    level.SetLocalRotation(level.GetLocalRotation() * noise);
    level.SetLocalScale(level.GetLocalScale() * (1 + 2e-7f));
    door.SetLocalPosition(door.GetLocalPosition() + Vec3(2e-6f, 0, -2e-6f));
    door.SetLocalEulerAngles({0, 30, 0});
    LevelEdits edits;
    edits.Note(*root, "transform");
    edits.Note(door.GetGameObject(), "transform");

    auto saved = LevelWriter::Write(record, edits);
    ASSERT_TRUE(saved) << saved.ErrorText();
    const std::string& text = saved.Value().text;
    EXPECT_NE(text.find("\"position\": [4, 5, 6],\n    \"rotation\": [0, 90, 0],\n    \"scale\": [2, 2, 2]\n"),
              std::string::npos)
        << text;
    nlohmann::json expected = record.prefab->GetData();
    expected["transform"]["position"] = {4, 5, 6};
    expected["children"][0]["transform"] = nlohmann::json::parse(R"({"rotation": [0, 30, 0]})");
    EXPECT_EQ(nlohmann::json::parse(text), expected);

    // Past the tolerances, each member is written.
    level.SetLocalRotation(level.GetLocalRotation() * glm::angleAxis(0.01f * math::Deg2Rad, Vec3(0, 1, 0)));
    level.SetLocalScale({2, 2.001f, 2});
    door.SetLocalPosition(door.GetLocalPosition() + Vec3(0, 0.001f, 0));
    auto past = LevelWriter::Write(record, edits);
    ASSERT_TRUE(past) << past.ErrorText();
    const auto data = nlohmann::json::parse(past.Value().text);
    // As typed, not as read back through a quaternion (90.01001, 8.1e-05).
    EXPECT_EQ(data["transform"]["rotation"], nlohmann::json::parse("[0, 90.01, 0]"));
    EXPECT_EQ(data["transform"]["scale"], nlohmann::json::parse("[2, 2.001, 2]"));
    EXPECT_TRUE(data["children"][0]["transform"].contains("position")) << past.Value().text;
}

TEST_F(LevelWriterTest, RefusesWhenTheFileChangedSinceLoading) {
    dir.Write("Levels/Level1.json", "{\"name\": \"Someone else's level\"}");
    auto saved = LevelWriter::Save(record, dir / "Levels/Level1.json", LevelEdits::Everything());
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.ErrorText().find("Levels/Level1.json: changed on disk since the level was loaded"), std::string::npos)
        << saved.ErrorText();
    EXPECT_EQ(FileText(), "{\"name\": \"Someone else's level\"}");

    BuildRecord none;
    EXPECT_FALSE(LevelWriter::Write(none, LevelEdits::Everything()));
}

TEST(LevelWriterFormat, HouseLayout) {
    const auto data = nlohmann::ordered_json::parse(
        R"({"name": "Zed", "a": [], "o": {}, "v": [0, 2.5, -1], "s": ["x", "é"], "l": [{"k": true}], "n": null})");
    EXPECT_EQ(LevelWriter::Format(data), "{\n"
                                         "  \"name\": \"Zed\",\n"
                                         "  \"a\": [],\n"
                                         "  \"o\": {},\n"
                                         "  \"v\": [0, 2.5, -1],\n"
                                         "  \"s\": [\"x\", \"é\"],\n"
                                         "  \"l\": [\n"
                                         "    {\n"
                                         "      \"k\": true\n"
                                         "    }\n"
                                         "  ],\n"
                                         "  \"n\": null\n"
                                         "}\n");
}

} // namespace
} // namespace wf::test
