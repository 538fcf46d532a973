// Copies of live objects: registered fields copied, references inside the
// copied tree pointing at the copies, references outside kept.
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/engine/assets/AssetTestUtil.h"
#include "tests/engine/assets/LevelTestTypes.h"

namespace wf::test {
namespace {

// Builds Levels/Level1 anew for each test in an Engine of its own, since gtest makes a fresh
// fixture object per test. The roots and project settings are reached through static calls and
// outlive the fixture, so TearDown puts them back.
class CopyTest : public ::testing::Test {
protected:
    // The roots are set first, so that the settings and the level are looked up in the fixture
    // folder. After a failed ASSERT here gtest skips the test body, so no test runs with a null
    // original.
    void SetUp() override {
        Resources::SetRoots({FixtureRoot("good")}, WEBFLING_ASSET_ROOT);
        ASSERT_TRUE(ProjectSettings::Load());
        auto level = Instantiate("Levels/Level1");
        ASSERT_TRUE(level) << level.ErrorText();
        original = level.Value();
    }
    void TearDown() override {
        ProjectSettings::ResetToDefaults();
        Resources::SetRoots({}, {});
    }
    // The path is relative to go and must lead to an object, because the result of Find is used
    // straight away.
    static GameObject& Child(GameObject& go, std::string_view path) { return go.GetTransform().Find(path)->GetGameObject(); }

    Engine engine;
    GameObject* original = nullptr;
};

TEST_F(CopyTest, ReferencesInsideTheCopyPointAtTheCopies) {
    GameObject& outsider = engine.CreateObject("Outsider");
    Counter& outsideCounter = outsider.AddComponent<Counter>();
    Hinge& door = *Child(*original, "Door").GetComponent<Hinge>();
    door.counter.Reset(&outsideCounter); // set at run time, to an object outside the level
    door.angle = 33;                     // a designer-set field changed at run time is copied
    door.pokes = 7;                      // run-time state is not
    Child(*original, "Crate A").GetComponent<Counter>()->count = 1;

    // The level has N objects and the outsider is one more, so this is N + 1 and the copy brings
    // the count to 2N + 1. With N = 10 that is 11 before and 21 after, which is 11 * 2 - 1.
    const size_t before = engine.ObjectCount();
    auto result = Instantiate(*original);
    ASSERT_TRUE(result) << result.ErrorText();
    GameObject& copy = *result.Value();
    EXPECT_EQ(engine.ObjectCount(), before * 2 - 1); // the outsider is not copied

    Hinge& copyDoor = *Child(copy, "Door").GetComponent<Hinge>();
    EXPECT_NE(&copyDoor, &door);
    EXPECT_FALSE(copyDoor.IsEnabled());
    EXPECT_FLOAT_EQ(copyDoor.angle, 33);
    // pokes has no t.Field line in LevelTestTypes.cpp, so the copy has the member's initial 0,
    // while the registered angle carries its 33.
    EXPECT_EQ(copyDoor.pokes, 0);
    EXPECT_EQ(copyDoor.pivot.Get(), &Child(copy, "Crate A/Lid").GetTransform());
    EXPECT_EQ(copyDoor.partner.Get(), static_cast<IPokeable*>(Child(copy, "Crate B/Latch").GetComponent<Hinge>()));
    ASSERT_EQ(copyDoor.linked.size(), 2u);
    EXPECT_EQ(copyDoor.linked[0].Get(), &Child(copy, "Lamp"));
    EXPECT_EQ(copyDoor.linked[1].Get(), &Child(copy, "Crate A"));
    EXPECT_EQ(copyDoor.counter.Get(), &outsideCounter);
    EXPECT_EQ(Child(copy, "Crate A").GetComponent<Counter>()->count, 1);
    EXPECT_FALSE(Child(copy, "Crate B").IsActiveSelf());
    EXPECT_EQ(Child(copy, "Crate A").GetLayer(), Child(*original, "Crate A").GetLayer());
    // Shared assets stay shared.
    EXPECT_EQ(copy.GetComponent<LevelLook>()->config.Get(), original->GetComponent<LevelLook>()->config.Get());

    // The copy's event calls the copy's door and lamp, not the original's.
    copy.GetComponent<Counter>()->Increment();
    // One Increment must bring the root counter's count up to its target for onDone to be invoked.
    // The copied door is disabled, and its Poke is called all the same.
    EXPECT_EQ(copyDoor.pokes, 1);
    EXPECT_EQ(door.pokes, 7);
    EXPECT_FALSE(Child(copy, "Lamp").IsActiveSelf());
    EXPECT_TRUE(Child(*original, "Lamp").IsActiveSelf());
}

TEST_F(CopyTest, PoseOfTheCopy) {
    original->GetTransform().SetPosition({4, 5, 6});
    auto copy = Instantiate(*original);
    ASSERT_TRUE(copy);
    EXPECT_NEAR(glm::length(copy.Value()->GetTransform().GetPosition() - Vec3(4, 5, 6)), 0, 1e-5);
    EXPECT_EQ(copy.Value()->GetTransform().GetParent(), nullptr);

    GameObject& holder = engine.CreateObject("Holder");
    holder.GetTransform().SetPosition({0, 100, 0});
    auto child = Instantiate(Child(*original, "Crate A"), &holder.GetTransform());
    ASSERT_TRUE(child);
    // Given a parent but no pose, the copy keeps the source's local position; neither the level's
    // move to (4, 5, 6) nor the holder's height of 100 changes it.
    EXPECT_EQ(child.Value()->GetTransform().GetLocalPosition(), Vec3(-1, 0, 0));

    auto placed = Instantiate(Child(*original, "Lamp"), Vec3(0, 0, 9), math::Euler({0, 45, 0}));
    ASSERT_TRUE(placed);
    EXPECT_NEAR(placed.Value()->GetTransform().GetPosition().z, 9, 1e-5);
    EXPECT_NEAR(placed.Value()->GetTransform().GetEulerAngles().y, 45, 1e-3);
}

TEST_F(CopyTest, UnregisteredComponentsAreLeftOutWithAWarning) {
    struct Scratch final : Component {};
    Child(*original, "Lamp").AddComponent<Scratch>();
    // The capture starts after Scratch is added, so the one warning counted comes from the
    // copying. The copy still succeeds, whereas an unknown component type in a prefab file makes
    // the load fail.
    LogCapture log;
    auto copy = Instantiate(Child(*original, "Lamp"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy.Value()->GetComponent<Scratch>(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Lamp: component Scratch is not registered, so the copy has none"), 1)
        << log.All();
}

} // namespace
} // namespace wf::test
