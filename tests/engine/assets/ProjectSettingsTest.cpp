// The project's layers and tags: the shipped file, and broken files that
// keep what they can.
#include <gtest/gtest.h>

#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace wf::test {
namespace {

// Layer names, tags and asset roots are static state that outlives a test, so the teardown puts
// both back; without it one test's broken settings would leak into the next.
class ProjectSettingsTest : public ::testing::Test {
protected:
    void TearDown() override {
        ProjectSettings::ResetToDefaults();
        Resources::SetRoots({}, {});
    }
};

TEST_F(ProjectSettingsTest, TheShippedFileNamesTheGameLayersAndTags) {
    // With no extra roots, the settings can come from the shipped asset folder alone. The roots
    // must be set before Load, which takes no path of its own.
    Resources::SetRoots({}, WEBFLING_ASSET_ROOT);
    LogCapture log;
    ASSERT_TRUE(ProjectSettings::Load().Complete()) << log.All();
    const std::pair<int, const char*> layers[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"},
                                                  {4, "Water"},   {5, "UI"},            {12, "Overlay"}};
    for (auto [layer, name] : layers) EXPECT_EQ(Layers::LayerToName(layer), name);
    // The exact slots of these layers are left open. The test asks just for slot 6 or above, past
    // the slot 5 that UI holds, so reordering the game's own layers does not break it.
    for (const char* name : {"Puppet", "HeldPuppet", "Dead", "Ground", "Wall", "Prop", "Damager"})
        EXPECT_GE(Layers::NameToLayer(name), 6) << name;
    for (const char* tag : {"Untagged", "MainCamera", "Player", "Finish", "EditorOnly"}) EXPECT_TRUE(ProjectSettings::IsTag(tag));
    EXPECT_FALSE(ProjectSettings::IsTag("Boss"));
}

TEST_F(ProjectSettingsTest, ABrokenFileIsReportedAndTheRestKept) {
    // Eight names fill slots 0 to 7, with "Puppet" in both 6 and 7. The loop adds 24 empty names
    // for slots 8 to 31, making exactly 32, so the doubled name is the one fault and the length
    // check stays quiet.
    std::string layers = "[\"Default\", \"TransparentFX\", \"Ignore Raycast\", \"\", \"Water\", \"UI\", \"Puppet\", \"Puppet\"";
    for (int i = 8; i < 32; ++i) layers += ", \"\"";
    layers += "]";
    struct Case {
        std::string text;
        const char* message;
        bool applied; // false: nothing taken; true: the rest of the file taken
    };
    const Case cases[] = {
        {"{\"layers\": [\"Default\"]}", "\"layers\" is a list of exactly 32 names; built-in layers kept", true},
        {"{\"layers\": " + layers + "}", "layers[7] \"Puppet\" names a layer twice; left unnamed", true},
        {"{\"tags\": [\"Player\", 3]}", "tags[1] is not a name", true},
        {"{\"layer\": []}", "unknown key \"layer\"", true},
        {"[1, 2", "not valid JSON: parse error at line 1", false},
        {"[1, 2]", "not a JSON object", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from the defaults, so the check on layer 0 below does not depend on
        // what an earlier case applied.
        ProjectSettings::ResetToDefaults();
        LogCapture log;
        const LoadResult<Applied> r = ProjectSettings::LoadFromText(c.text, "ProjectSettings/layers.json");
        EXPECT_EQ(r.Ok(), c.applied);
        // One fault must give one error: a second entry would mean that a mistake is reported
        // twice or sets off another.
        ASSERT_EQ(r.Errors().size(), 1u);
        EXPECT_NE(r.Errors()[0].find(c.message), std::string::npos) << r.Errors()[0];
        EXPECT_TRUE(log.Contains(std::string("ProjectSettings/layers.json: ") + c.message)) << log.All();
        EXPECT_EQ(Layers::LayerToName(0), "Default");
    }
    // The good entries of a broken file are taken.
    ProjectSettings::ResetToDefaults();
    ASSERT_FALSE(ProjectSettings::LoadFromText("{\"layers\": " + layers + "}", "x.json").Complete());
    EXPECT_EQ(Layers::NameToLayer("Puppet"), 6);
    EXPECT_EQ(Layers::LayerToName(7), "");
    ASSERT_FALSE(ProjectSettings::LoadFromText("{\"tags\": [\"Player\", 3]}", "x.json").Complete());
    EXPECT_TRUE(ProjectSettings::IsTag("Player"));
    EXPECT_TRUE(ProjectSettings::IsTag("Untagged"));
    // A "tags" list replaces the built-in tags instead of adding to them: MainCamera is gone
    // because the file did not name it, while Untagged survives without being listed.
    EXPECT_FALSE(ProjectSettings::IsTag("MainCamera"));
}

} // namespace
} // namespace wf::test
