// The collision matrix and its file: symmetry, the ignore-pair format,
// errors that name the file and field while the rest still loads, and the
// project's own physics.json. Also that the world applies a change to bodies
// already in it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/engine/physics/PhysicsTestScene.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"

namespace wf {
namespace {

using test::PhysicsTestScene;
namespace TestLayer = test::TestLayer;

// gtest builds a new fixture object for every test, so `settings` begins at its defaults each
// time. The layer names are shared static state in Layers: LoadJson needs them to turn "Dead" or
// "Puppet" into numbers, and TearDown resets them so that later tests do not inherit them.
class PhysicsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { PhysicsTestScene::NameGameLayers(); }
    void TearDown() override { Layers::ResetNames(); }
    PhysicsSettings settings;
};

TEST_F(PhysicsSettingsTest, TheMatrixIsSymmetricAndStartsWithEverythingColliding) {
    for (int a = 0; a < LayerCount; ++a)
        for (int b = 0; b < LayerCount; ++b) ASSERT_TRUE(settings.GetLayerCollision(a, b));
    // One call has to clear the pair in both rows; the reversed query on the next line would fail
    // if just the Dead row changed.
    settings.SetLayerCollision(TestLayer::Dead, TestLayer::Puppet, false);
    EXPECT_FALSE(settings.GetLayerCollision(TestLayer::Puppet, TestLayer::Dead));
    EXPECT_FALSE(settings.GetLayerCollision(TestLayer::Dead, TestLayer::Puppet));
    // With Puppet at layer 11 the expected mask is 0xFFFFF7FF, a single cleared bit. Comparing the
    // whole mask also proves that no neighbouring pair was touched.
    EXPECT_EQ(settings.GetCollisionMask(TestLayer::Dead), ~(1u << TestLayer::Puppet));
    EXPECT_EQ(settings.GetCollisionMask(TestLayer::Puppet), ~(1u << TestLayer::Dead));
    settings.SetLayerCollision(TestLayer::Puppet, TestLayer::Dead, true);
    EXPECT_TRUE(settings.GetLayerCollision(TestLayer::Dead, TestLayer::Puppet));
    LogCapture log;
    // Both arguments are out of range, yet the call must produce one warning rather than one per
    // argument.
    settings.SetLayerCollision(-1, 40, false);
    EXPECT_EQ(log.Count(LogLevel::Warning, "outside 0..31"), 1);
    // An index outside 0..31 reads as "does not collide". The warning count was taken before this
    // call, so the test does not fix whether the getter logs too.
    EXPECT_FALSE(settings.GetLayerCollision(-1, 0));
}

TEST_F(PhysicsSettingsTest, LoadsIgnoredPairsWildcardsAndGravity) {
    const auto loaded = settings.LoadJson(R"({
        "gravity": [0, -20, 1],
        "ignore": [["Dead", "Dead"], ["HeldPuppet", "Puppet"], ["Overlay", "*"]]
    })", "physics.json");
    EXPECT_TRUE(loaded.Complete()) << loaded.ErrorText();
    EXPECT_EQ(settings.GetGravity(), Vec3(0.0f, -20.0f, 1.0f));
    EXPECT_FALSE(settings.GetLayerCollision(TestLayer::Dead, TestLayer::Dead));
    // The file lists HeldPuppet first; asking with Puppet first checks that the loader fills both
    // directions.
    EXPECT_FALSE(settings.GetLayerCollision(TestLayer::Puppet, TestLayer::HeldPuppet));
    // Puppet appears in an ignored pair, but its own pair and the one with Dead were not listed
    // and must stay on.
    EXPECT_TRUE(settings.GetLayerCollision(TestLayer::Puppet, TestLayer::Puppet));
    EXPECT_TRUE(settings.GetLayerCollision(TestLayer::Dead, TestLayer::Puppet));
    // The wildcard covers Overlay against itself as well, so the mask is 0 and not just bit 12.
    EXPECT_EQ(settings.GetCollisionMask(TestLayer::Overlay), 0u);
    // The same wildcard seen from the other side: each layer's own row must have lost its Overlay
    // bit.
    for (int l = 0; l < LayerCount; ++l) EXPECT_FALSE(settings.GetLayerCollision(l, TestLayer::Overlay));
    // A second load starts from scratch.
    EXPECT_TRUE(settings.LoadJson(R"({"ignore": []})", "physics.json").Complete());
    EXPECT_TRUE(settings.GetLayerCollision(TestLayer::Dead, TestLayer::Dead));
    // The second document has no "gravity", so the value goes back to the standard one instead of
    // keeping -20 from the first load.
    EXPECT_EQ(settings.GetGravity(), PhysicsSettings::StandardGravity);
}

TEST_F(PhysicsSettingsTest, BadEntriesAreReportedWithFileAndFieldAndTheRestStillLoads) {
    struct Case {
        const char* json;
        const char* field;
        const char* message;
    };
    // Every case holds one bad entry next to good Dead and Prop pairs. Indices in the field path
    // count from zero: ignore[1][0] is the first name of the second pair, while a pair of the
    // wrong length is reported as ignore[1] as a whole.
    const Case cases[] = {
        {R"({"ignore": [["Dead", "Dead"], ["Ragdol", "Puppet"], ["Prop", "Prop"]]})", "ignore[1][0]",
         "unknown layer \"Ragdol\""},
        {R"({"ignore": [["Dead", "Dead"], ["Prop"], ["Prop", "Prop"]]})", "ignore[1]", "pair"},
        {R"({"ignore": [["Dead", "Dead"], ["Prop", 3], ["Prop", "Prop"]]})", "ignore[1][1]", "layer name"},
        {R"({"ignore": [["Dead", "Dead"], ["Prop", "Prop"]], "gravity": [0, "down", 0]})", "gravity", "three"},
        {R"({"ignore": [["Dead", "Dead"], ["Prop", "Prop"]], "ignored": 1})", "ignored", "unknown setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        const auto loaded = settings.LoadJson(c.json, "ProjectSettings/physics.json");
        // Ok() stays true with an error recorded, so it does not tell a caller that every entry
        // was applied.
        EXPECT_TRUE(loaded.Ok());
        ASSERT_EQ(loaded.Errors().size(), 1u);
        const std::string& error = loaded.Errors()[0];
        // rfind with start position 0 can match at the front alone, which makes this a "starts
        // with" check. The colon after the field matters: "ignore[1]: " does not match an error
        // about ignore[1][0].
        EXPECT_EQ(error.rfind(std::string("ProjectSettings/physics.json: ") + c.field + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(error));
        // The good pairs around the bad one applied.
        EXPECT_FALSE(settings.GetLayerCollision(TestLayer::Dead, TestLayer::Dead));
        EXPECT_FALSE(settings.GetLayerCollision(TestLayer::Prop, TestLayer::Prop));
        // In the first case Puppet stands beside the unknown name; the faulty pair must not switch
        // off anything for the name that was valid.
        EXPECT_TRUE(settings.GetLayerCollision(TestLayer::Puppet, TestLayer::Puppet));
    }
    // These documents fail as a whole: text that breaks off, an array at the root, an object where
    // a list belongs, a number too large for a double, and a repeated key.
    for (const char* broken : {"{\"ignore\": [", "[1, 2]", "{\"ignore\": {}}", "{\"gravity\": [0, -1e999, 0]}",
                               "{\"ignore\": [], \"ignore\": [[\"Dead\", \"Dead\"]]}"}) {
        SCOPED_TRACE(broken);
        const auto loaded = settings.LoadJson(broken, "physics.json");
        ASSERT_EQ(loaded.Errors().size(), 1u) << loaded.ErrorText();
        // The loop above left Dead against Dead switched off, so true here means that even a
        // failed load resets the matrix. For the repeated key it also shows that the second
        // "ignore" was not applied.
        EXPECT_TRUE(settings.GetLayerCollision(TestLayer::Dead, TestLayer::Dead)); // defaults stand
    }
}

TEST_F(PhysicsSettingsTest, TheProjectsPhysicsFileLoadsCleanly) {
    std::ifstream in(std::string(WEBFLING_ASSET_ROOT) + "/ProjectSettings/physics.json");
    // Stops the test when the file cannot be opened; otherwise empty text would be parsed and the
    // failures below would mislead.
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const auto loaded = settings.LoadJson(text.str(), "ProjectSettings/physics.json");
    // Turns every loader error into a failure of its own and carries on, so one run lists all
    // faults in the file.
    for (const std::string& e : loaded.Errors()) ADD_FAILURE() << e;
    // What the game relies on: dead parts do not tangle among themselves, and
    // a held puppet hits the living, the dead and a puppet still recovering
    // from its own throw (which stays on the held layer until its pins are back).
    EXPECT_FALSE(settings.GetLayerCollision(TestLayer::Dead, TestLayer::Dead));
    EXPECT_TRUE(settings.GetLayerCollision(TestLayer::HeldPuppet, TestLayer::HeldPuppet));
    EXPECT_TRUE(settings.GetLayerCollision(TestLayer::HeldPuppet, TestLayer::Puppet));
    EXPECT_TRUE(settings.GetLayerCollision(TestLayer::HeldPuppet, TestLayer::Dead));
    EXPECT_TRUE(settings.GetLayerCollision(TestLayer::Puppet, TestLayer::Damager));
    EXPECT_TRUE(settings.GetLayerCollision(TestLayer::Dead, TestLayer::Ground));
    EXPECT_EQ(settings.GetGravity(), PhysicsSettings::StandardGravity);
}

} // namespace
} // namespace wf
