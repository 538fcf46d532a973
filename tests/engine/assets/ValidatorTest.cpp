// webfling-validate run as a program: every error of a broken folder, with
// file, object and field, exit status 1; a good folder passes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/engine/assets/AssetTestUtil.h"

#ifdef WEBFLING_FIXTURE_VALIDATOR

namespace wf::test {
namespace {

struct ToolRun {
    int status = -1;
    std::string output;
};

ToolRun RunTool(const std::string& command) {
    ToolRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::string Quote(const std::filesystem::path& p) {
    std::string quoted(1, '\'');
    quoted += p.string();
    quoted += '\'';
    return quoted;
}

TEST(ValidatorTest, ABrokenFolderGivesEveryErrorAndFails) {
    const ToolRun run = RunTool(std::string(WEBFLING_FIXTURE_VALIDATOR) + " --assets " + Quote(FixtureRoot("broken")));
    EXPECT_EQ(run.status, 1) << run.output;
    const char* expected[] = {
        "error: UnknownComponent.json: Room/Door: unknown component type \"Hingee\"",
        "error: UnknownField.json: Room: component Hinge: field \"angel\": Hinge has no such field",
        "error: WrongType.json: Level/Puppet (2)/Head: component Hinge: field \"weight\": expected a number, got \"abc\"",
        "error: BadReference.json: Room: component Hinge: field \"pivot\": no object at path \"Nowhere/Near\"",
        "error: MissingNested.json: Room: nested prefab \"Props/Missing\" (Ghost) cannot be loaded",
        "error: CycleA.json: A: prefab cycle: CycleB -> CycleA -> CycleB",
        "error: CycleB.json: B: prefab cycle: CycleA -> CycleB -> CycleA",
        "error: BadLayer.json: Room: field \"layer\": no layer is called \"Lava\"",
        "error: BadTag.json: Room: field \"tag\": no tag is called \"Boss\"",
        "error: BadJson.json: not valid JSON: parse error at line 2",
        "error: BadOverride.json: Room/Part: override: Hinge has no field \"angel\"",
        "error: BadEvent.json: Room: component Counter: field \"onDone[0]\": Counter has no operation \"Explode\"",
        "error: BadPalette.json: Palette: field \"skyColor\": expected a colour",
        "error: ManyErrors.json: Room: component Hinge: field \"weight\"",
        "error: Scenes/BadScene.json: Manager: unknown component type \"Manager\"",
    };
    for (const char* line : expected) EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    EXPECT_NE(run.output.find("17 files (14 prefabs, 1 scenes, 1 data assets, 1 other)"), std::string::npos) << run.output;
}

TEST(ValidatorTest, AGoodFolderPasses) {
    const ToolRun run = RunTool(std::string(WEBFLING_FIXTURE_VALIDATOR) + " --assets " + Quote(FixtureRoot("good")));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("7 files (3 prefabs, 1 scenes, 2 data assets, 1 other), 0 errors"), std::string::npos)
        << run.output;
}

TEST(ValidatorTest, TheBuiltInAssetsPass) {
    const ToolRun run = RunTool(WEBFLING_VALIDATOR);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(", 0 errors, 0 warnings"), std::string::npos) << run.output;
}

TEST(ValidatorTest, ALevelWhoseCameraIsNotTheMainCameraIsNamed) {
    const TempDir folder;
    folder.Write("NewLevels/Untagged.json", R"({
      "name": "Untagged",
      "components": [{"type": "LevelComponent", "fields": {"levelCameraTransforms": "Rig/Camera"}}],
      "children": [{"name": "Rig", "children": [{"name": "Camera", "components": [{"type": "Camera"}]}]}]
    })");
    const ToolRun run = RunTool(std::string(WEBFLING_VALIDATOR) + " --assets " + Quote(folder.Path()));
    EXPECT_EQ(run.status, 0) << "a warning, not an error: the level plays\n" << run.output;
    EXPECT_NE(run.output.find("warning: NewLevels/Untagged.json: Untagged/Rig/Camera: the level camera is not tagged "
                              "\"MainCamera\""),
              std::string::npos)
        << run.output;
}

} // namespace
} // namespace wf::test

#endif
