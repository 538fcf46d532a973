// The props' own sounds, in the shipped game: a crate dropped beside the
// puppets knocks when it lands, and says nothing while it rests or when it
// is set down from a finger's width.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/e2e/PlaySession.h"

namespace wf::test {
namespace {

int Plays(const PlaySession& s, const std::string& prefix) {
    const auto sounds = s.Trace("sound");
    return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&](const auto& j) {
        return j["name"].template get<std::string>().rfind(prefix, 0) == 0;
    }));
}

TEST(PropSounds, ACrateKnocksWhenItLandsHardAndNotWhileItRestsOrIsSetDown) {
    TempDir prefs("prop-sounds");
    PlaySession s(prefs.path);
    ASSERT_TRUE(s.RunUntil([&] { return s.Level() != nullptr; }, 10));
    s.Frame(30);
    PuppetHandler* puppet = s.Puppet("Puppet A");
    ASSERT_NE(puppet, nullptr);
    auto made = Instantiate("Props/Crate");
    ASSERT_TRUE(made);
    GameObject& crate = *made.Value();
    const Vec3 beside = puppet->hipBone->GetPosition() + Vec3(-1.2f, 2.5f, 0.0f);
    crate.GetTransform().SetPosition(beside);
    ASSERT_EQ(Plays(s, "Knock"), 0);

    s.Frame(90); // a 2.5 m drop lands at about 7 m/s
    const int landed = Plays(s, "Knock");
    EXPECT_GE(landed, 1) << "the landing knocks";
    EXPECT_LE(landed, 3) << "a landing is a knock or two, not a drum roll";

    s.Frame(60);
    EXPECT_EQ(Plays(s, "Knock"), landed) << "a crate at rest is quiet";

    Rigidbody* body = crate.GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    body->SetPosition(body->GetPosition() + Vec3(0.0f, 0.01f, 0.0f));
    s.Frame(30);
    EXPECT_EQ(Plays(s, "Knock"), landed) << "set down from a centimetre, it says nothing";
}

} // namespace
} // namespace wf::test
