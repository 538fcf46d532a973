// Level data as an adversary writes it: numbers no double holds, values no
// float holds, keys given twice, trees nested or multiplied past any level's
// size. Each load is refused with a message naming file and field, quickly,
// and leaves nothing behind.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/PrefabBuilder.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/JsonText.h"
#include "tests/engine/assets/AssetTestUtil.h"
#include "tests/engine/assets/LevelTestTypes.h"

namespace wf::test {
namespace {

// Each test writes its own level data into a fresh temporary folder and loads it from there. The
// engine is declared after the folder, so it is destroyed before the folder is.
class LoadLimitsTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetRoots({folder.Path()}, WEBFLING_ASSET_ROOT); }
    void TearDown() override { Resources::SetRoots({}, {}); }

    // The errors of loading `path`, which must fail and leave no object.
    std::string Refused(const std::string& path) {
        // Comparing the count before and after the load shows that a refused load leaves no
        // half-built objects in the engine.
        const size_t before = engine.ObjectCount();
        auto result = Instantiate(path);
        // The checks here are EXPECT, not ASSERT, because gtest's fatal assertions can only be
        // used in functions that return void.
        EXPECT_FALSE(result) << path;
        EXPECT_EQ(engine.ObjectCount(), before) << path;
        // If the load succeeds after all, the empty string makes the caller's search for a message
        // fail as well.
        return result ? std::string() : result.ErrorText();
    }

    TempDir folder;
    Engine engine;
};

TEST_F(LoadLimitsTest, ANumberTooLargeForADoubleIsNamedInEveryKindOfFile) {
    // The largest double is about 1.8e308, so 1e999 already overflows while the text is parsed,
    // before any field type is known. The message therefore gives a JSON path, counted from 0,
    // instead of an object and component name.
    folder.Write("Prefab.json", R"({"name": "P", "components": [{"type": "Hinge", "fields": {"weight": 1e999}}]})");
    folder.Write("Scenes/Big.json", R"({"objects": [{"name": "S", "transform": {"position": [0, -1e999, 0]}}]})");
    folder.Write("Data/Colours.json", R"({"type": "Palette", "fields": {"skyColor": [1, 1e999, 0]}})");
    EXPECT_NE(Refused("Prefab").find("Prefab.json: number overflow parsing '1e999' at components[0].fields.weight"),
              std::string::npos)
        << Refused("Prefab");
    auto scene = Resources::LoadScene("Big");
    ASSERT_FALSE(scene);
    EXPECT_NE(scene.ErrorText().find("Scenes/Big.json: number overflow parsing '-1e999' at objects[0].transform.position[1]"),
              std::string::npos)
        << scene.ErrorText();
    auto colours = Resources::LoadDataAsset("Data/Colours");
    ASSERT_FALSE(colours);
    EXPECT_NE(colours.ErrorText().find("Data/Colours.json: number overflow parsing '1e999' at fields.skyColor[1]"),
              std::string::npos)
        << colours.ErrorText();
}

TEST_F(LoadLimitsTest, ValuesThatWouldBecomeInfiniteOrLostAreRefused) {
    // The first two numbers fit a double but not a float, whose largest value is about 3.4e38:
    // 1e39 and -4e38 both lie beyond it. Item 2 is the third member of the scale, since items
    // count from 0.
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {R"({"name": "P", "components": [{"type": "Hinge", "fields": {"angle": 1e39}}]})",
         "P.json: P: component Hinge: field \"angle\": the number 1e+39 is too large"},
        {R"({"name": "P", "transform": {"scale": [1, 1, -4e38]}})",
         "P.json: P: field \"transform.scale\": expected [x, y, z]: item 2 (-4e+38) is too large"},
        {R"({"name": "P", "components": [{"type": "Palette"}], "name": "Q"})", "P.json: the key \"name\" is given twice in one object at the top"},
    };
    for (const auto& c : cases) {
        folder.Write("P.json", c.file);
        // Every case rewrites the same P.json, so the cache is cleared to have the new text read.
        Resources::ClearCache();
        const std::string errors = Refused("P");
        EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
    }
}

TEST_F(LoadLimitsTest, NestedPrefabsThatMultiplyAreRefused) {
    // 25 small files, each placing the next twice: 2^25 objects if built.
    for (int i = 0; i < 25; ++i)
        folder.Write("Chain/P" + std::to_string(i) + ".json",
                     R"({"name": "P", "children": [{"prefab": "Chain/P)" + std::to_string(i + 1) +
                         R"("}, {"prefab": "Chain/P)" + std::to_string(i + 1) + R"("}]})");
    // Ends the chain, so that the refusal is about size and not about a missing prefab. P24 places
    // this leaf twice and each file above doubles that, giving 2^25 = 33,554,432 leaves from 26
    // tiny files.
    folder.Write("Chain/P25.json", R"({"name": "Leaf"})");
    const std::string errors = Refused("Chain/P0");
    EXPECT_NE(errors.find("more than " + std::to_string(PrefabBuilder::MaxObjects) + " objects"), std::string::npos)
        << errors.substr(0, 2000);
}

TEST_F(LoadLimitsTest, TreesNestedTooDeepAreRefused) {
    // 30,000 children deep in one file: refused while reading the text.
    std::string deep;
    // Each round opens an object and an array, so the text nests about 60,000 levels deep. The
    // second loop closes them in reverse order, which keeps the JSON well formed and leaves depth
    // as the reason for refusal.
    for (int i = 0; i < 30000; ++i) deep += R"({"name": "a", "children": [)";
    deep += "{}";
    for (int i = 0; i < 30000; ++i) deep += "]}";
    folder.Write("Deep.json", deep);
    EXPECT_NE(Refused("Deep").find("Deep.json: nested deeper than " + std::to_string(JsonText::MaxDepth) + " levels"),
              std::string::npos);

    // 2,000 files, each placing the next: each file is shallow, the tree is not.
    for (int i = 0; i < 2000; ++i)
        folder.Write("Line/P" + std::to_string(i) + ".json",
                     R"({"name": "P", "children": [{"prefab": "Line/P)" + std::to_string(i + 1) + R"("}]})");
    // Each file in the line nests just an object, a list and an object, far from the depth of the
    // test above. The limit met here is the builder's, which counts objects nested across files.
    folder.Write("Line/P2000.json", R"({"name": "End"})");
    const std::string errors = Refused("Line/P0");
    EXPECT_NE(errors.find("objects nested more than " + std::to_string(PrefabBuilder::MaxDepth) + " deep"),
              std::string::npos)
        << errors.substr(0, 2000);
}

TEST_F(LoadLimitsTest, AListLongerThanAnyLevelNeedsIsRefused) {
    std::string many = R"({"name": "P", "components": [{"type": "Hinge", "fields": {"linked": [)";
    // The comma goes before each item but the first, so the list holds exactly 100,000 nulls and
    // no trailing comma.
    for (int i = 0; i < 100000; ++i) many += i ? ",null" : "null";
    folder.Write("Many.json", many + "]}}]}");
    EXPECT_NE(Refused("Many").find("field \"linked\": a list of 100000 items; level data lists at most"),
              std::string::npos);
}

} // namespace
} // namespace wf::test
