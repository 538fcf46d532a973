// A puppet let go of stays on the held layer until its pins are back; played
// through touches in the first level: it can be taken again in that time, and
// another puppet thrown into it meets it and breaks with it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "game/input/InputManager.h"
#include "game/input/WebThrowController.h"
#include "game/levels/LevelsManager.h"
#include "game/puppets/DraggableProfile.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/e2e/PlaySession.h"
#include "tools/autoplay/Autoplay.h"

namespace wf::test {
namespace {

class RecoveringPuppetTest : public ::testing::Test {
protected:
    TempDir prefs{"recovering"};
    PlaySession s{prefs.path};

    void SetUp() override {
        ASSERT_TRUE(s.RunUntil([&] { return s.Level() != nullptr; }, 10)) << "MainLevel never showed a level";
        s.Frame(60); // the puppets find their feet
        a = s.Puppet("Puppet A");
        b = s.Puppet("Puppet B");
        ASSERT_TRUE(a && b && s.LevelCamera());
        web = s.Web();
        ASSERT_TRUE(web);
    }

    // Touches the puppet where the autoplay would; true when the web holds it.
    bool Grab(const PuppetHandler& puppet, Vec2& at) {
        if (!Autoplay::FindGrabPoint(*s.LevelCamera(), puppet, at)) return false;
        s.Press(at);
        s.Frame();
        const Rigidbody* held = web->GetHeldRigidbody();
        const auto& muscles = puppet.activeRagdoll->GetMuscles();
        return held && std::any_of(muscles.begin(), muscles.end(), [&](const Muscle& m) { return m.body.Get() == held; });
    }

    static bool OnHeldLayer(const PuppetHandler& puppet) {
        return puppet.hipBone->GetGameObject().GetLayer() == Layers::NameToLayer(DraggableProfile::HeldLayerName);
    }

    PuppetHandler* a = nullptr;
    PuppetHandler* b = nullptr;
    WebThrowController* web = nullptr;
};

TEST_F(RecoveringPuppetTest, ARecoveringPuppetIsGrabbedAgain) {
    Vec2 at;
    ASSERT_TRUE(Grab(*a, at));
    s.Lift();
    s.Frame(10);
    ASSERT_TRUE(OnHeldLayer(*a)) << "still recovering";
    ASSERT_GT(a->activeRagdoll->GetPinWeight(), 0.0f) << "the ramp has begun";

    EXPECT_TRUE(Grab(*a, at)) << "the web passed through the recovering puppet";
    EXPECT_EQ(a->activeRagdoll->GetPinWeight(), 0.0f) << "limp again";
    s.Lift();
    EXPECT_FALSE(a->IsKilled());
}

TEST_F(RecoveringPuppetTest, APuppetThrownIntoOneStillRecoveringBreaksBoth) {
    // A is let go of at once: it sinks where it stands, recovering.
    Vec2 at;
    ASSERT_TRUE(Grab(*a, at));
    s.Lift();
    s.Frame(2);

    ASSERT_TRUE(Grab(*b, at));
    ASSERT_TRUE(OnHeldLayer(*a) && OnHeldLayer(*b)) << "both on the held layer";
    const Vec2 towards = Autoplay::ScreenOf(*s.LevelCamera(), a->hipBone->GetPosition() + Vec3(-0.6f, 0.35f, 0));
    constexpr int SweepFrames = 15;
    for (int i = 1; i <= SweepFrames && !b->IsKilled(); ++i) s.MoveTo(glm::mix(at, towards, float(i) / SweepFrames));
    s.Lift();
    // Decided while A is still recovering: once its pins are back it is on
    // the free layer, which any held puppet meets anyway.
    bool recovered = false;
    s.RunUntil(
        [&] {
            recovered = recovered || (!a->IsKilled() && !OnHeldLayer(*a));
            return (a->IsKilled() && b->IsKilled()) || recovered;
        },
        3);
    ASSERT_FALSE(recovered) << "the thrown puppet passed through the recovering one";
    ASSERT_TRUE(a->IsKilled() && b->IsKilled());
    const auto events = s.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "BrokeARagDoll(Puppet A)"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "BrokeARagDoll(Puppet B)"), 1);
}

} // namespace
} // namespace wf::test
