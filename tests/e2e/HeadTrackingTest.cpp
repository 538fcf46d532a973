// Head tracking as a player sees it, headless, through touches only: while
// a puppet hangs on the web the other puppet turns its head to it, and
// looks ahead again once the web lets go.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/puppets/HeadRotator.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/e2e/PlaySession.h"
#include "tools/autoplay/Autoplay.h"

namespace wf::test {
namespace {

TEST(HeadTrackingTest, TheOtherPuppetLooksAtTheHeldOneUntilTheWebLetsGo) {
    TempDir prefs("heads");
    PlaySession s(prefs.path);
    ASSERT_TRUE(s.RunUntil([&] { return s.Level() != nullptr; }, 10));
    s.Frame(60);
    PuppetHandler* held = s.Puppet("Puppet A");
    PuppetHandler* looker = s.Puppet("Puppet B");
    ASSERT_TRUE(held && looker && s.LevelCamera());
    HeadRotator* head = looker->GetGameObject().GetComponentInChildren<HeadRotator>();
    ASSERT_NE(head, nullptr) << "the shipped puppet tracks grabs";
    EXPECT_FALSE(head->ikActive);
    EXPECT_EQ(head->lookAtWeight, 0.0f);

    Vec2 grab;
    ASSERT_TRUE(Autoplay::FindGrabPoint(*s.LevelCamera(), *held, grab));
    s.Press(grab);
    s.Frame(45); // three quarters of a second on the web
    EXPECT_TRUE(head->ikActive);
    EXPECT_EQ(head->lookAtObject.Get(), held->lookingTargetForOtherPuppets.Get());
    EXPECT_GT(head->lookAtWeight, 0.4f) << "the look eases in over the hold";
    EXPECT_LT(head->lookAtWeight, 0.6f);

    s.Lift();
    EXPECT_FALSE(head->ikActive) << "the release turns the head back";
    EXPECT_EQ(head->lookAtObject.Get(), nullptr);
}

} // namespace
} // namespace wf::test
