// webfling-validate run as a program: every error of a broken folder, with
// file, object and field, exit status 1; a good folder passes.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/ProgramRun.h"
#include "tests/engine/assets/AssetTestUtil.h"

#ifdef WEBFLING_FIXTURE_VALIDATOR

namespace wf::test {
namespace {

// Wraps the path in single quotes, so that a folder name with spaces reaches the program as one
// argument.
std::string Quote(const std::filesystem::path& p) {
    std::string quoted(1, '\'');
    quoted += p.string();
    quoted += '\'';
    return quoted;
}

TEST(ValidatorTest, ABrokenFolderGivesEveryErrorAndFails) {
    // This build of the validator knows the tests' component types such as Hinge and Counter. The
    // plain one would reject them as unknown and bury the errors the fixtures are about.
    const ProgramRun run = RunProgram(std::string(WEBFLING_FIXTURE_VALIDATOR) + " --assets " + Quote(FixtureRoot("broken")));
    EXPECT_EQ(run.status, 1) << run.output;
    // Each entry is looked for anywhere in the output, so the order of the reports is free, and
    // some entries give just the start of a message. The two cycle files each report the loop from
    // their own side: checking CycleA enters CycleB first, so its chain begins and ends with
    // CycleB.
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
    // The counts add up, 14 + 1 + 1 + 1 = 17, and prove that no file was skipped, even one that
    // could not be parsed. A file added to the broken folder changes these numbers.
    EXPECT_NE(run.output.find("17 files (14 prefabs, 1 scenes, 1 data assets, 1 other)"), std::string::npos) << run.output;
}

TEST(ValidatorTest, AGoodFolderPasses) {
    const ProgramRun run = RunProgram(std::string(WEBFLING_FIXTURE_VALIDATOR) + " --assets " + Quote(FixtureRoot("good")));
    EXPECT_EQ(run.status, 0) << run.output;
    // Here 3 + 1 + 2 + 1 = 7. The error count is part of the same text, so a run that looked at
    // too few files cannot pass as a good one.
    EXPECT_NE(run.output.find("7 files (3 prefabs, 1 scenes, 2 data assets, 1 other), 0 errors"), std::string::npos)
        << run.output;
}

TEST(ValidatorTest, TheBuiltInAssetsPass) {
    // Run without --assets, the program checks the built-in assets. Warnings must be zero as well,
    // which the exit status would not show, since a warning leaves it at 0.
    const ProgramRun run = RunProgram(WEBFLING_VALIDATOR);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(", 0 errors, 0 warnings"), std::string::npos) << run.output;
}

TEST(ValidatorTest, ALevelWhoseCameraIsNotTheMainCameraIsNamed) {
    const TempDir folder;
    // The camera exists and the level component points to it, but it has no tag. The validator has
    // to follow "Rig/Camera" from the root to find it, and the warning gives the full path with
    // the root's name in front.
    folder.Write("NewLevels/Untagged.json", R"({
      "name": "Untagged",
      "components": [{"type": "LevelComponent", "fields": {"levelCameraTransforms": "Rig/Camera"}},
                     {"type": "PuppetCounter"}],
      "children": [{"name": "Rig", "children": [{"name": "Camera", "components": [{"type": "Camera"}]}]}]
    })");
    const ProgramRun run = RunProgram(std::string(WEBFLING_VALIDATOR) + " --assets " + Quote(folder.Path()));
    EXPECT_EQ(run.status, 0) << "a warning, not an error: the level plays\n" << run.output;
    EXPECT_NE(run.output.find("warning: NewLevels/Untagged.json: Untagged/Rig/Camera: the level camera is not tagged "
                              "\"MainCamera\""),
              std::string::npos)
        << run.output;
}

// A level the game would refuse or could never win fails the validator, by
// the same checks the game makes; so does a catalogue out of step with the
// levels.
TEST(ValidatorTest, WhatTheGameRefusesFailsTheValidator) {
    const TempDir folder;
    const std::string camera = R"({"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]})";
    // Builds a level with one tagged camera. levelFields goes inside the LevelComponent's fields,
    // while extra is placed straight after that component in the list, so it must be empty or
    // begin with a comma, as counter does.
    auto level = [&](const std::string& name, const std::string& levelFields, const std::string& extra) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "LevelComponent", "fields": {)" + levelFields +
               R"(}})" + extra + R"(], "children": [)" + camera + "]}";
    };
    const std::string counter = R"(, {"type": "PuppetCounter"})";
    folder.Write("NewLevels/Array.json", "[]");
    folder.Write("NewLevels/Empty.json", "{}");
    folder.Write("NewLevels/Foo.json", R"({"foo": 1})");
    // Leaving extra empty is what takes the PuppetCounter out of this level; the rest of it is
    // valid.
    folder.Write("NewLevels/NoCounter.json", level("NoCounter", R"("levelCameraTransforms": "Camera")", ""));
    folder.Write("NewLevels/NoCamera.json", R"({"name": "NoCamera", "components": [{"type": "LevelComponent",
        "fields": {"levelCameraTransforms": "Box"}}, {"type": "PuppetCounter"}], "children": [{"name": "Box"}]})");
    folder.Write("NewLevels/Blind.json", R"({"name": "Blind", "components": [{"type": "LevelComponent",
        "fields": {"levelCameraTransforms": "Camera"}}, {"type": "PuppetCounter"}],
        "children": [{"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"fieldOfView": 0}}]}]})");
    // The key is doubled in the text itself, since a parsed object would keep one value and hide
    // the fault.
    folder.Write("NewLevels/Twice.json", level("Twice", R"("levelCameraTransforms": "Camera", "keepOriginalFov": true, "keepOriginalFov": false)", counter));
    // 1e999 is beyond even a double, so the parser itself gives up with an overflow.
    folder.Write("NewLevels/Huge.json", level("Huge", R"("levelCameraTransforms": "Camera")",
                                              R"(, {"type": "PuppetCounter", "fields": {"puppetsInThisLevel": 1e999}})"));
    // 1e39 fits a double and gets through the parser, but a float ends near 3.4e38, so the fault
    // shows up later, when the position is read. The two files thus test two separate checks.
    folder.Write("NewLevels/Infinite.json", R"({"name": "Infinite", "components": [{"type": "LevelComponent",
        "fields": {"levelCameraTransforms": "Camera"}}, {"type": "PuppetCounter"}],
        "children": [{"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 1e39, 0]}, "components": [{"type": "Camera"}]}]})");
    folder.Write("NewLevels/Good.json", level("Good", R"("levelCameraTransforms": "Camera")", counter));
    // Unlisted and ToolSandbox are both sound levels that the catalogue leaves out. The first must
    // be reported and the second must not, so the sandbox is exempt by name.
    folder.Write("NewLevels/Unlisted.json", level("Unlisted", R"("levelCameraTransforms": "Camera")", counter));
    folder.Write("NewLevels/ToolSandbox.json", level("ToolSandbox", R"("levelCameraTransforms": "Camera")", counter));
    // "Missing" has no file and stands at index 10 counted from zero, which is the index the
    // expected error names.
    folder.Write("LevelSequenceData0.json", R"({"levelSequenceData": ["Good", "Blind", "NoCounter", "NoCamera", "Array",
        "Empty", "Foo", "Twice", "Huge", "Infinite", "Missing"]})");
    const ProgramRun run = RunProgram(std::string(WEBFLING_VALIDATOR) + " --assets " + Quote(folder.Path()));
    EXPECT_EQ(run.status, 1) << run.output;
    // Array stops at the shape of the file, while Empty is accepted as an object and then fails
    // two level checks. With no name in the file, its root is reported as "GameObject".
    const char* expected[] = {
        "error: NewLevels/Array.json: a prefab file is one object",
        "error: NewLevels/Empty.json: GameObject: the level's root has no LevelComponent",
        "error: NewLevels/Empty.json: GameObject: the level has no PuppetCounter",
        "error: NewLevels/Foo.json: GameObject: unknown key \"foo\"",
        "error: NewLevels/NoCounter.json: NoCounter: the level has no PuppetCounter, so no death counts and it cannot be won",
        "error: NewLevels/NoCamera.json: NoCamera: component LevelComponent: field \"levelCameraTransforms\": \"Box\" carries no Camera",
        "error: NewLevels/Blind.json: Camera: component Camera: field \"fieldOfView\": 0.000000 degrees",
        "error: NewLevels/Twice.json: the key \"keepOriginalFov\" is given twice in one object at components[0].fields",
        "error: NewLevels/Huge.json: number overflow parsing '1e999' at components[1].fields.puppetsInThisLevel",
        "error: NewLevels/Infinite.json: Infinite/Camera: field \"transform.position\": expected [x, y, z]: item 1 (1e+39) is too large",
        "error: LevelSequenceData0.json: field \"levelSequenceData[10]\": no level \"Missing\"",
        "error: NewLevels/Unlisted.json: the catalogue LevelSequenceData0.json does not list this level",
    };
    for (const char* line : expected) EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    // A sound level must not be mentioned at all, not even in a warning. Any new output line that
    // lists the files it checked would break this.
    for (const char* clean : {"NewLevels/Good.json", "ToolSandbox"})
        EXPECT_EQ(run.output.find(clean), std::string::npos) << clean << " has nothing wrong\n" << run.output;
}

} // namespace
} // namespace wf::test

#endif
