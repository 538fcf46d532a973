// Prefabs from level data: nested prefabs with overrides, references wired
// before Awake, designer-bound events, and every kind of load error naming
// file, object and field while leaving nothing behind.
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "tests/engine/assets/AssetTestUtil.h"
#include "tests/engine/assets/LevelTestTypes.h"

namespace wf::test {
namespace {

// Unlike CopyTest, this fixture builds no level in SetUp, so each test loads what it needs into an
// empty engine. BrokenPrefabTest reuses its engine and TearDown with another fixture folder.
class PrefabTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoots({FixtureRoot("good")}, WEBFLING_ASSET_ROOT);
        ASSERT_TRUE(ProjectSettings::Load());
    }
    // Settings and roots are shared by the whole test program, so they are put back for the tests
    // that run next.
    void TearDown() override {
        ProjectSettings::ResetToDefaults();
        Resources::SetRoots({}, {});
    }
    // The path must lead to an object below go; when it does not, the check prints the path that
    // was looked for.
    static GameObject& Child(GameObject& go, std::string_view path) {
        Transform* t = go.GetTransform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->GetGameObject();
    }

    Engine engine;
};

// Crate A and Crate B are nested instances that the level treats differently. Crate B shows values
// the level leaves alone (Lid angle 10, target 2), Crate A the level's overrides of the same
// fields (90 and 5).
TEST_F(PrefabTest, ANestedPrefabTakesItsOverrides) {
    auto level = Instantiate("Levels/Level1");
    ASSERT_TRUE(level) << level.ErrorText();
    GameObject& root = *level.Value();
    EXPECT_EQ(root.GetName(), "Level");
    EXPECT_EQ(root.GetTag(), "Finish");
    EXPECT_EQ(root.GetTransform().GetLocalPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(root.GetTransform().GetLocalScale(), Vec3(2, 2, 2));
    // Angles are compared with a tolerance because they are read back from a rotation, while the
    // position and scale above are expected exactly as written.
    EXPECT_NEAR(root.GetTransform().GetLocalEulerAngles().y, 90, 1e-3);

    GameObject& crateA = Child(root, "Crate A");
    GameObject& crateB = Child(root, "Crate B");
    // The instance keeps the nested file's data where the level sets nothing...
    EXPECT_EQ(crateA.GetLayer(), Layers::NameToLayer("Prop"));
    EXPECT_FLOAT_EQ(Child(crateB, "Lid").GetComponent<Hinge>()->angle, 10);
    EXPECT_EQ(crateB.GetComponent<Counter>()->target, 2);
    // ...and takes the level's own values where it does.
    EXPECT_EQ(crateA.GetTransform().GetLocalPosition(), Vec3(-1, 0, 0));
    EXPECT_FALSE(crateB.IsActiveSelf());
    EXPECT_FLOAT_EQ(Child(crateA, "Lid").GetComponent<Hinge>()->angle, 90);
    EXPECT_EQ(crateA.GetComponent<Counter>()->target, 5);
    // The level overrides the angle of this Lid, and its position still comes from the nested
    // file: an override replaces one field, not the whole object.
    EXPECT_EQ(Child(crateA, "Lid").GetTransform().GetLocalPosition(), Vec3(0, 0.5f, 0));

    // References inside the nested file point into its own instance.
    Hinge& latchA = *Child(crateA, "Latch").GetComponent<Hinge>();
    // With both latches at hand, the checks below can tell a reference wired per instance from one
    // shared by the two crates: each pivot must be the Lid of its own crate.
    Hinge& latchB = *Child(crateB, "Latch").GetComponent<Hinge>();
    EXPECT_EQ(latchA.pivot.Get(), &Child(crateA, "Lid").GetTransform());
    EXPECT_EQ(latchB.pivot.Get(), &Child(crateB, "Lid").GetTransform());
    EXPECT_EQ(latchA.counter.Get(), crateA.GetComponent<Counter>());
    // A reference in an override's value is a path of the level's file.
    Hinge& door = *Child(root, "Door").GetComponent<Hinge>();
    EXPECT_EQ(latchA.partner.Get(), static_cast<IPokeable*>(&door));
    // The override that sets partner belongs to Crate A, so the same field in Crate B stays null.
    EXPECT_EQ(latchB.partner.Get(), nullptr);

    EXPECT_FALSE(door.IsEnabled());
    EXPECT_EQ(Child(root, "Door").GetLayer(), 11);
    EXPECT_EQ(door.pivot.Get(), &Child(crateA, "Lid").GetTransform());
    EXPECT_EQ(door.partner.Get(), static_cast<IPokeable*>(&latchB));
    ASSERT_EQ(door.linked.size(), 2u);
    EXPECT_EQ(door.linked[0].Get(), &Child(root, "Lamp"));
    // The index counts from 0: Door is 0, Lamp is 1 and Crate A is 2.
    EXPECT_EQ(door.linked[1].Get(), &crateA); // "#2": the third child
    EXPECT_EQ(door.deadLayer, Layers::NameToLayer("Dead"));

    const LevelLook& look = *root.GetComponent<LevelLook>();
    EXPECT_EQ(look.title, "Forest");
    ASSERT_TRUE(look.config);
    EXPECT_EQ(look.config->topOffset, Vec3(0, 1, 0));
    ASSERT_TRUE(look.config->colors);
    // 0xC0 is 192, so the green channel is 192 / 255, about 0.753. The value is reached through
    // two assets, the look's config and that config's colors, and both are asserted before they
    // are followed.
    EXPECT_NEAR(look.config->colors->skyColor.g, 0xC0 / 255.0, 1e-6);
}

TEST_F(PrefabTest, AwakeRunsAtCommitWithReferencesWired) {
    auto level = Instantiate("Levels/Level1");
    ASSERT_TRUE(level) << level.ErrorText();
    GameObject& root = *level.Value();
    Hinge& lidA = *Child(root, "Crate A/Lid").GetComponent<Hinge>();
    EXPECT_TRUE(lidA.HasAwoken());
    // The flag was stored inside Awake itself. Looking at pivot now would only show that it is
    // wired by the time Instantiate returns, not that it was wired before Awake ran.
    EXPECT_TRUE(lidA.pivotSetAtAwake);
    // A disabled component still wakes; an inactive object's do not yet.
    EXPECT_TRUE(Child(root, "Door").GetComponent<Hinge>()->HasAwoken());
    Hinge& lidB = *Child(root, "Crate B/Lid").GetComponent<Hinge>();
    EXPECT_FALSE(lidB.HasAwoken());
    Child(root, "Crate B").SetActive(true);
    // There is no Tick after SetActive, so this also requires Awake to have run before SetActive
    // returned.
    EXPECT_TRUE(lidB.pivotSetAtAwake);
}

TEST_F(PrefabTest, EventsBoundInTheDataCallTheirTargets) {
    auto level = Instantiate("Levels/Level1");
    ASSERT_TRUE(level) << level.ErrorText();
    GameObject& root = *level.Value();
    // This single call must bring the root's count up to its target, or onDone is not invoked. The
    // event then pokes the door, which is disabled, and switches off the lamp.
    root.GetComponent<Counter>()->Increment();
    EXPECT_EQ(Child(root, "Door").GetComponent<Hinge>()->pokes, 1);
    EXPECT_FALSE(Child(root, "Lamp").IsActiveSelf());
}

TEST_F(PrefabTest, InstantiateAtAPoseUnderAParent) {
    GameObject& holder = engine.CreateObject("Holder");
    holder.GetTransform().SetPosition({0, 10, 0});
    auto prefab = Resources::LoadPrefab("Props/Crate");
    ASSERT_TRUE(prefab);
    // The pose is a world pose even with a parent. The holder stands at (0, 10, 0), so the crate
    // has to end up at (5, -10, 0) relative to it to stand at (5, 0, 0) in the world.
    auto crate = Instantiate(*prefab.Value(), Vec3(5, 0, 0), math::Euler({0, 0, 90}), &holder.GetTransform());
    ASSERT_TRUE(crate) << crate.ErrorText();
    EXPECT_EQ(crate.Value()->GetTransform().GetParent(), &holder.GetTransform());
    EXPECT_NEAR(glm::length(crate.Value()->GetTransform().GetPosition() - Vec3(5, 0, 0)), 0, 1e-5);
    EXPECT_NEAR(crate.Value()->GetTransform().GetEulerAngles().z, 90, 1e-3);
    // The same parsed prefab serves every instance.
    EXPECT_EQ(Resources::LoadPrefab("Props/Crate").Value(), prefab.Value());
}

class BrokenPrefabTest : public PrefabTest {
protected:
    // Replaces the base SetUp completely, so the "good" folder is never a root in these tests.
    void SetUp() override {
        Resources::SetRoots({FixtureRoot("broken")}, WEBFLING_ASSET_ROOT);
        ASSERT_TRUE(ProjectSettings::Load());
    }
};

// Each broken fixture, and what its error says: the file, the object path,
// the component and field where there is one.
struct BrokenCase {
    const char* prefab;
    // A part of the error text, searched for with find, so the full text may say more around it.
    const char* message;
};
// The file in a message is the one where the fault lies, not always the one loaded: loading CycleA
// reports CycleB.json, whose reference back to CycleA closes the cycle.
const BrokenCase BrokenCases[] = {
    {"UnknownComponent", "UnknownComponent.json: Room/Door: unknown component type \"Hingee\""},
    {"UnknownField", "UnknownField.json: Room: component Hinge: field \"angel\": Hinge has no such field"},
    {"WrongType",
     "WrongType.json: Level/Puppet (2)/Head: component Hinge: field \"weight\": expected a number, got \"abc\""},
    {"BadReference", "BadReference.json: Room: component Hinge: field \"pivot\": no object at path \"Nowhere/Near\""},
    {"BadComponentReference",
     "BadComponentReference.json: Room: component Hinge: field \"counter\": object \"Shelf\" has no component Counter"},
    {"MissingNested", "MissingNested.json: Room: nested prefab \"Props/Missing\" (Ghost) cannot be loaded: no resource"},
    {"CycleA", "CycleB.json: B: prefab cycle: CycleA -> CycleB -> CycleA"},
    {"BadLayer", "BadLayer.json: Room: field \"layer\": no layer is called \"Lava\""},
    {"BadTag", "BadTag.json: Room: field \"tag\": no tag is called \"Boss\""},
    {"BadJson", "BadJson.json: not valid JSON: parse error at line 2"},
    {"BadOverride", "BadOverride.json: Room/Part: override: Hinge has no field \"angel\""},
    {"BadEvent", "BadEvent.json: Room: component Counter: field \"onDone[0]\": Counter has no operation \"Explode\""},
};

TEST_F(BrokenPrefabTest, EachFaultNamesFileObjectAndFieldAndLeavesNothingBehind) {
    // An object that no load made. It keeps the count at 1 through all cases, so a cleanup that
    // destroyed too much would show as well as one that destroyed too little.
    GameObject& bystander = engine.CreateObject("Bystander");
    for (const BrokenCase& c : BrokenCases) {
        SCOPED_TRACE(c.prefab);
        const size_t before = engine.ObjectCount();
        // Made anew for each case, so a message logged by an earlier case cannot satisfy the check
        // below.
        LogCapture log;
        auto result = Instantiate(c.prefab);
        ASSERT_FALSE(result);
        EXPECT_NE(result.ErrorText().find(c.message), std::string::npos) << result.ErrorText();
        EXPECT_TRUE(log.Contains(c.message)) << log.All();
        EXPECT_EQ(engine.ObjectCount(), before);
        // Runs one frame and counts again, so that an object appearing or vanishing late, after
        // the failed load has returned, is noticed too.
        engine.Tick(0.02f);
        EXPECT_EQ(engine.ObjectCount(), before);
    }
    // Finding the same address by name shows that the bystander itself survived all the failed
    // loads.
    EXPECT_EQ(GameObject::Find("Bystander"), &bystander);
}

TEST_F(BrokenPrefabTest, OneLoadReportsEveryFault) {
    auto result = Instantiate("ManyErrors");
    ASSERT_FALSE(result);
    // Loading goes on past the first fault and collects the rest, so one attempt gives all three.
    // The count is exact: a fault reported twice would fail here.
    ASSERT_EQ(result.Errors().size(), 3u) << result.ErrorText();
    EXPECT_NE(result.ErrorText().find("field \"layer\""), std::string::npos);
    // A boolean is refused for a number field and not converted to 1.
    EXPECT_NE(result.ErrorText().find("field \"angle\": expected a number, got true"), std::string::npos);
    EXPECT_NE(result.ErrorText().find("field \"weight\": expected a number, got \"x\""), std::string::npos);
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

} // namespace
} // namespace wf::test
