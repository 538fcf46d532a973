// Resources: asset roots in order, extensions per kind, paths that try to
// leave the root, caching and release of unused assets.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/assets/AssetTestUtil.h"
#include "tests/engine/assets/LevelTestTypes.h"

namespace wf::test {
namespace {

namespace fs = std::filesystem;

// Two roots are registered, the designer folder ahead of the built-in one, and a third folder
// stays unregistered as the place a path must not reach. The roots are static, so they are cleared
// after each test, before the temporary folders go.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        builtIn.Write("Text/Greeting.txt", "built-in");
        builtIn.Write("Text/OnlyBuiltIn.json", "{}");
        Resources::SetRoots({designer.Path()}, builtIn.Path());
    }
    void TearDown() override { Resources::SetRoots({}, {}); }

    TempDir designer;
    TempDir builtIn;
    TempDir outside;
};

TEST_F(ResourcesTest, PathsThatCouldLeaveTheRootAreRefused) {
    outside.Write("secret.txt", "secret");
    designer.Write("Inside/real.txt", "inside");
    // The names "escape" and "Linked/secret" look harmless as text. They can be refused just by
    // following the links on disk and seeing that the target lies outside the root.
    fs::create_symlink(outside / "secret.txt", designer / "escape.txt");
    fs::create_symlink(outside.Path(), designer / "Linked");
    // A link that stays inside the root is fine.
    fs::create_symlink(designer / "Inside/real.txt", designer / "alias.txt");

    struct Case {
        std::string path;
        const char* why;
    };
    // The paths carry no extension because the loader adds it: "escape" finds escape.txt. The
    // control character case passes a length of 3, since a string built from the plain literal
    // would stop at the zero byte and become "a", which is a different case.
    const Case cases[] = {
        {"/etc/passwd", "absolute paths"},
        {"../x", "\"..\" segments"},
        {"a/../../b", "\"..\" segments"},
        {"a\\b", "backslashes"},
        {std::string("a\0b", 3), "control character"},
        {"", "it is empty"},
        {"a//b", "empty segment"},
        {"a/", "empty segment"},
        {"./a", "\".\" and \"..\""},
        {"C:/Windows/win", "drive"},
        {"escape", "leads outside the asset root"},
        {"Linked/secret", "leads outside the asset root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        auto text = Resources::LoadText(c.path);
        ASSERT_FALSE(text);
        EXPECT_NE(text.Errors().front().find(c.why), std::string::npos) << text.Errors().front();
        // The count is taken before LoadPrefab runs on the same path, because that call may log an
        // error of its own into the same capture.
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "a refused path is always reported";
        EXPECT_FALSE(Resources::LoadPrefab(c.path));
    }
    // The counterpart to the refusals: a link is judged by where it leads, so one that ends inside
    // the designer folder still loads.
    auto alias = Resources::LoadText("alias");
    ASSERT_TRUE(alias) << alias.ErrorText();
    EXPECT_EQ(alias.Value(), "inside");
}

TEST_F(ResourcesTest, ExtraRootsComeFirstAndTextTriesTxtThenJson) {
    // The same path is loaded again after each write and must give the new content, so text cannot
    // be served from an earlier load.
    EXPECT_EQ(Resources::LoadText("Text/Greeting").Value(), "built-in");
    designer.Write("Text/Greeting.json", "designer json");
    // The order of roots outranks the order of extensions: the designer .json beats the built-in
    // .txt. Once the designer folder also has a .txt, that one wins within its root.
    EXPECT_EQ(Resources::LoadText("Text/Greeting").Value(), "designer json");
    designer.Write("Text/Greeting.txt", "designer txt");
    EXPECT_EQ(Resources::LoadText("Text/Greeting").Value(), "designer txt");
    // Neither a .txt nor a designer file exists for this name, so the search has to run through to
    // the last root and the second extension.
    EXPECT_EQ(Resources::LoadText("Text/OnlyBuiltIn").Value(), "{}");
    const auto roots = Resources::GetRoots();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots.front(), designer.Path());
}

TEST_F(ResourcesTest, MissingTextIsSilentButMissingPrefabsAreReported) {
    LogCapture log;
    auto text = Resources::LoadText("LevelSequenceData0");
    EXPECT_FALSE(text);
    EXPECT_NE(text.Errors().front().find("no resource \"LevelSequenceData0\""), std::string::npos);
    // A caller may probe for text that need not exist, so the failure is carried in the result
    // alone. The prefab load below goes into the same capture and must add exactly one error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_FALSE(Resources::LoadPrefab("NewLevels/Level9"));
    EXPECT_EQ(log.Count(LogLevel::Error, "no resource \"NewLevels/Level9\""), 1);
}

TEST_F(ResourcesTest, DataAssetsAreSharedAndReleasedWhenUnused) {
    Engine engine;
    // The "colors" field holds the resource path of another data asset, so loading the look loads
    // the palette too and leaves two assets in the cache.
    designer.Write("Looks/Forest.json",
                   R"({"type": "LookConfig", "fields": {"colors": "Looks/ForestPalette", "dontShowFog": true}})");
    designer.Write("Looks/ForestPalette.json", R"({"type": "Palette", "fields": {"skyColor": [0, 0.5, 1]}})");
    {
        auto first = Resources::Load<LookConfig>("Looks/Forest");
        ASSERT_TRUE(first) << first.ErrorText();
        auto second = Resources::Load<LookConfig>("Looks/Forest");
        // This compares pointers, not contents: both loads must hand out the same object. The
        // in-memory change further down relies on that.
        EXPECT_EQ(first.Value(), second.Value());
        EXPECT_TRUE(first.Value()->dontShowFog);
        ASSERT_TRUE(first.Value()->colors);
        EXPECT_EQ(first.Value()->colors->skyColor, Color(0, 0.5f, 1));
        EXPECT_EQ(first.Value()->GetResourcePath(), "Looks/Forest");
        // Changes in memory are seen by every holder.
        first.Value()->dontShowFog = false;
        EXPECT_FALSE(Resources::Load<LookConfig>("Looks/Forest").Value()->dontShowFog);
        // The look is still held by first and second, and the palette by the look, so nothing
        // counts as unused yet.
        EXPECT_EQ(Resources::UnloadUnusedAssets(), 0u);
    }
    // The configuration held its palette; both go.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 2u);
    EXPECT_EQ(Resources::CachedCount(), 0u);
}

TEST_F(ResourcesTest, DataAssetFaultsNameTheFileAndField) {
    Engine engine;
    designer.Write("Looks/WrongKind.json", R"({"type": "LookConfig", "fields": {"colors": "Looks/NotAPalette"}})");
    // This is a valid LookConfig in spite of its name. It loads without fault and is refused just
    // where WrongKind wants a Palette.
    designer.Write("Looks/NotAPalette.json", R"({"type": "LookConfig"})");
    // RingA falls back to RingB and RingB to RingA. The loader has to notice that it is already
    // loading RingA, or it would recurse without end; the message spells out the whole chain.
    designer.Write("Looks/RingA.json", R"({"type": "LookConfig", "fields": {"fallback": "Looks/RingB"}})");
    designer.Write("Looks/RingB.json", R"({"type": "LookConfig", "fields": {"fallback": "Looks/RingA"}})");
    designer.Write("Looks/Unknown.json", R"({"type": "Weather"})");
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"Looks/WrongKind", "Looks/WrongKind.json: LookConfig: field \"colors\": Palette \"Looks/NotAPalette\": "
                            "Looks/NotAPalette: is a LookConfig, not a Palette"},
        {"Looks/RingA", "Looks/RingA.json: data assets name each other in a ring: Looks/RingA -> Looks/RingB -> Looks/RingA"},
        {"Looks/Unknown", "Looks/Unknown.json: unknown data asset type \"Weather\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        auto r = Resources::LoadDataAsset(c.path);
        ASSERT_FALSE(r);
        EXPECT_TRUE(log.Contains(c.message)) << log.All();
    }
    // An asset that failed to load must not stay in the cache, or a later load could hand out a
    // half-filled object. NotAPalette loaded well as what it is, so it remains.
    EXPECT_EQ(Resources::CachedCount(), 1u); // only the good NotAPalette config
}

struct Beep {
    std::string bytes;
};

TEST_F(ResourcesTest, OtherModulesAddKindsByType) {
    // A loader is found by the type asked for and is given a file that matched one of its
    // extensions. It reports failure by returning null with the reason in error; the caller puts
    // the file name in front, as the last check shows.
    Resources::RegisterLoader<Beep>({".ogg", ".wav"}, [](const ResourceFile& f, std::string& error) -> std::shared_ptr<Beep> {
        std::string bytes;
        // ReadFile writes its own reason into error, so the loader passes the failure on without
        // touching the text.
        if (!Resources::ReadFile(f.file, bytes, error)) return nullptr;
        if (bytes.empty()) {
            error = "no samples";
            return nullptr;
        }
        return std::make_shared<Beep>(Beep{bytes});
    });
    designer.Write("Sounds/Break.wav", "wav");
    designer.Write("Sounds/Empty.ogg", "");
    auto beep = Resources::Load<Beep>("Sounds/Break");
    ASSERT_TRUE(beep) << beep.ErrorText();
    EXPECT_EQ(beep.Value()->bytes, "wav");
    // Kinds added from outside share the cache as well: the second load returns the same object
    // instead of running the loader again.
    EXPECT_EQ(Resources::Load<Beep>("Sounds/Break").Value(), beep.Value());
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Beep>("Sounds/Empty"));
    EXPECT_TRUE(log.Contains("Sounds/Empty.ogg: no samples")) << log.All();
}

} // namespace
} // namespace wf::test
