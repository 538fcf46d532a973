/*
 * Checks that breakable props fall apart once and that a thrown puppet can break them. The crate
 * test calls Break directly and follows the pieces, the collider, the event and the number of
 * objects over time. The glass test goes through a real collision instead.
 */
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/damage/SimpleBreakingSystem.h"
#include "game/puppets/DraggableProfile.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/game/puppets/PuppetTestScene.h"

namespace wf::test {
namespace {

class BreakablesTest : public PuppetScene {};

TEST_F(BreakablesTest, ACrateHitTwiceFallsApartOnceAndTellsEveryBreak) {
    Ground();
    auto made = Instantiate("Breakables/Crate");
    ASSERT_TRUE(made);
    GameObject& crate = *made.Value();
    crate.GetTransform().SetPosition({0.0f, 0.0f, 3.0f});
    auto* breaking = crate.GetComponent<SimpleBreakingSystem>();
    ASSERT_NE(breaking, nullptr);
    ASSERT_EQ(breaking->attachedRb.size(), 8u);
    NoteTaker::Bind(breaking->_onBreakingTriggered, "broke");
    Run(0.5f);
    const Vec3 pieceBefore = breaking->attachedRb.front()->GetPosition();
    EXPECT_TRUE(breaking->attachedCol->IsEnabled());
    // Counted while the crate is whole, so that later differences come from the splinters alone.
    const size_t before = engine.ObjectCount();

    breaking->Break();
    Step();
    // The second call sends the event again but spawns nothing: the count rises by 3, not by 6.
    breaking->Break();
    EXPECT_EQ(Count("Note(broke)"), 2);
    EXPECT_FALSE(breaking->attachedCol->IsEnabled());
    EXPECT_FALSE(breaking->placementObject->IsActiveSelf());
    for (const Ref<Rigidbody>& piece : breaking->attachedRb) EXPECT_FALSE(piece->isKinematic);
    // Splinters once: the effect's root and its two children.
    EXPECT_EQ(engine.ObjectCount(), before + 3);
    Run(1.0f);
    EXPECT_GT(glm::length(breaking->attachedRb.front()->GetPosition() - pieceBefore), 0.3f) << "the pieces flew";
    // About 4 s after the break the pieces still exist and are only inactive, while the splinters
    // are destroyed, so the count is back where it began.
    Run(3.0f);
    for (const Ref<Rigidbody>& piece : breaking->attachedRb)
        EXPECT_FALSE(piece->GetGameObject().IsActiveSelf()) << "faded and hidden";
    EXPECT_EQ(engine.ObjectCount(), before) << "the splinters are gone";
}

TEST_F(BreakablesTest, APuppetThrownIntoGlassBreaksIt) {
    Ground();
    auto made = Instantiate("Breakables/Glass");
    ASSERT_TRUE(made);
    made.Value()->GetTransform().SetPosition({0.0f, 0.0f, 2.0f});
    auto* breaking = made.Value()->GetComponent<SimpleBreakingSystem>();
    BuiltPuppet a = MakePuppet("A", Vec3(0.0f));
    Step();
    a.Part("pelvis")->Attach();
    // The glass is 2 m away along z, which 6 m/s covers in about a third of a second, well within
    // the run.
    Launch(a, {0.0f, 2.0f, 6.0f});
    Run(1.0f);
    EXPECT_TRUE(breaking->IsBroken());
}

} // namespace
} // namespace wf::test
