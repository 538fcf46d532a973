// How the throw and the hit feel, measured through touches in the first
// level: the held part keeps up with the finger, a flick throws hard in its
// direction, a full swing carries a puppet across the view; a hard smash
// always kills and a gentle push never does; a hard landing that does not
// kill thuds and keeps the puppet down; the dead fall, settle and sink away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/input/InputManager.h"
#include "game/input/WebThrowController.h"
#include "game/levels/LevelsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/puppets/HitThud.h"
#include "game/puppets/PuppetHandler.h"
#include "game/puppets/Remains.h"
#include "tests/e2e/PlaySession.h"
#include "tools/autoplay/Autoplay.h"

namespace wf::test {
namespace {

class ThrowFeelTest : public ::testing::Test {
protected:
    std::unique_ptr<PlaySession> session;
    std::unique_ptr<TempDir> prefs;

    // A fresh game, a first run with its own preferences, at the first level
    // with its puppets standing: every case starts from the same state.
    void Start() {
        session.reset();
        prefs.reset();
        prefs = std::make_unique<TempDir>("feel");
        session = std::make_unique<PlaySession>(prefs->path);
        PlaySession& s = *session;
        // The start-up's services finish on threads of their own: on a busy
        // machine they may take many more fixed frames than on a quiet one.
        ASSERT_TRUE(s.RunUntil([&] { return s.Level() != nullptr; }, 120)) << "MainLevel never showed a level";
        s.Frame(60); // the puppets find their feet
        a = s.Puppet("Puppet A");
        b = s.Puppet("Puppet B");
        cam = s.LevelCamera();
        ASSERT_TRUE(a && b && cam);
        web = s.Web();
        ASSERT_TRUE(web);
        const auto& render = Engine::Current().GetSystem<RenderSystem>();
        screen = Vec2(static_cast<float>(render.GetScreenWidth()), static_cast<float>(render.GetScreenHeight()));
    }

    Rigidbody* Part(const std::string& name, const PuppetHandler* of = nullptr) const {
        for (const Muscle& m : (of ? of : a)->activeRagdoll->GetMuscles())
            if (m.name == name) return m.body.Get();
        return nullptr;
    }

    // A fresh game with puppet A held by its chest; the held body, or null.
    Rigidbody* StartHoldingTheChest(Vec2& finger) {
        Start();
        return HasFatalFailure() ? nullptr : Grab("chest", finger);
    }

    // Presses on the named part of puppet A, at its centre or, with
    // `towardsOrigin` 0.5, halfway from there to the joint end the web holds
    // it by; the held body, or null.
    Rigidbody* Grab(const std::string& part, Vec2& at, float towardsOrigin = 0.0f) {
        Rigidbody* body = Part(part);
        if (!body) return nullptr;
        at = Autoplay::ScreenOf(*cam, glm::mix(body->GetWorldCenterOfMass(), body->GetPosition(), towardsOrigin));
        session->Press(at);
        session->Frame();
        return web->GetHeldRigidbody() == body ? body : nullptr;
    }

    // The world point under a screen point, on the plane of constant z.
    Vec3 UnderFinger(Vec2 at, float z) const {
        const Ray ray = cam->ScreenPointToRay(at);
        return ray.GetPoint((z - ray.origin.z) / ray.direction.z);
    }

    // Moves the finger in a straight line at `speed` metres per second at the
    // grab depth `z`, from where it is to above `to`.
    void Sweep(Vec2& finger, const Vec3& to, float speed, float z, const std::function<void()>& each = {}) {
        const Vec3 from = UnderFinger(finger, z);
        const Vec3 goal(to.x, to.y, z);
        const int frames = std::max(1, static_cast<int>(glm::distance(from, goal) / (speed * PlaySession::Dt) + 0.5f));
        for (int i = 1; i <= frames; ++i) {
            finger = Autoplay::ScreenOf(*cam, glm::mix(from, goal, float(i) / frames));
            session->MoveTo(finger);
            if (each) each();
        }
    }

    Vec3 MassCentre(const PuppetHandler* of = nullptr) const {
        Vec3 sum(0.0f);
        float mass = 0.0f;
        for (const Muscle& m : (of ? of : a)->activeRagdoll->GetMuscles())
            if (const Rigidbody* b = m.body.Get()) {
                sum += b->mass * b->GetWorldCenterOfMass();
                mass += b->mass;
            }
        return sum / mass;
    }

    PuppetHandler* a = nullptr;
    PuppetHandler* b = nullptr;
    Camera* cam = nullptr;
    WebThrowController* web = nullptr;
    Vec2 screen{0.0f};
};

// The finger at 3 m/s at the grab depth, for half a second: every part the
// web can take stays within 0.25 m of the point under the finger, the chest
// in three directions, the lightest parts (the forearms) straight up too,
// where the whole puppet hangs on them. The web holds a part by its origin,
// its joint end, so each is pressed halfway between its centre and that end
// (a head's centre is 0.26 m from its neck: pressed there, it would start
// that far from the finger). Then the finger stops: the part stays under it,
// swinging with the puppet, never flung about by the web.
TEST_F(ThrowFeelTest, TheHeldPartKeepsUpWithTheFinger) {
    struct Case {
        const char* part;
        Vec3 direction;
    };
    const Vec3 up(0, 1, 0), side(1, 0, 0), slant(0.6f, 0.8f, 0);
    const Case cases[] = {
        {"chest", up},          {"chest", side},          {"chest", slant},         {"pelvis", slant},
        {"spine", slant},       {"head", slant},          {"upperArmLeft", slant},  {"lowerArmLeft", slant},
        {"upperArmRight", slant}, {"lowerArmRight", slant}, {"lowerArmRight", up},  {"lowerArmLeft", up},
        {"upperLegLeft", slant}, {"lowerLegLeft", slant}, {"upperLegRight", slant}, {"lowerLegRight", slant},
    };
    constexpr float Within = 0.25f; // metres
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.part << " towards " << c.direction.x << ", " << c.direction.y);
        ASSERT_NO_FATAL_FAILURE(Start());
        PlaySession& s = *session;
        Vec2 at;
        Rigidbody* held = Grab(c.part, at, 0.5f);
        ASSERT_TRUE(held) << "the press did not take that part";
        const auto heldPoint = [&] { return held->GetPosition(); };
        const Vec3 start = UnderFinger(at, heldPoint().z);
        float worst = 0.0f;
        const int frames = static_cast<int>(0.5f / PlaySession::Dt);
        Vec3 target = start;
        for (int i = 1; i <= frames; ++i) {
            target = start + c.direction * (3.0f * i * PlaySession::Dt);
            s.MoveTo(Autoplay::ScreenOf(*cam, target));
            worst = std::max(worst, glm::distance(heldPoint(), target));
        }
        EXPECT_LT(worst, Within);
        // Held still for a second: the part hangs under the finger, the
        // puppet swinging below it; an unstable web would fling it.
        s.Frame(static_cast<int>(1.0f / PlaySession::Dt));
        float restless = 0.0f;
        for (int i = 0; i < 10; ++i) {
            s.Frame();
            restless = std::max(restless, glm::length(held->GetVelocity()));
        }
        EXPECT_LT(restless, 2.0f) << "the held part is flung about under a still finger";
        EXPECT_LT(glm::distance(heldPoint(), target), Within);
        std::printf("[ feel     ] %s at 3 m/s: at most %.2f m behind; at most %.2f m/s under a still finger\n", c.part,
                    worst, restless);
        s.Lift();
    }
}

// Half the screen's width in 0.15 s, let go while moving.
TEST_F(ThrowFeelTest, AFlickThrowsThePuppetInItsDirection) {
    struct Case {
        Vec2 direction; // on the screen
    };
    const Case cases[] = {{{1, 0}}, {{0.7071f, 0.7071f}}, {{0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flick " << c.direction.x << ", " << c.direction.y);
        Vec2 at;
        Rigidbody* held = StartHoldingTheChest(at);
        ASSERT_TRUE(held);
        PlaySession& s = *session;
        const Vec2 end = at + c.direction * (0.5f * screen.x);
        const int frames = static_cast<int>(0.15f / PlaySession::Dt + 0.5f);
        for (int i = 1; i <= frames; ++i) s.MoveTo(glm::mix(at, end, float(i) / frames));
        const Vec3 worldDirection = glm::normalize(UnderFinger(end, 0.5f) - UnderFinger(at, 0.5f));
        s.Lift();
        const Vec3 v = held->GetVelocity();
        EXPECT_GE(glm::dot(v, worldDirection), 8.0f) << "held part at " << glm::length(v) << " m/s";
        EXPECT_GE(glm::dot(glm::normalize(v), worldDirection), 0.9f) << "off the flick's line";
        std::printf("[ feel     ] flick %.2f,%.2f: held part %.1f m/s along it\n", c.direction.x, c.direction.y,
                    glm::dot(v, worldDirection));
    }
}

// From one side of the view to the other: the puppet flies on to the far side.
TEST_F(ThrowFeelTest, AFullSwingCarriesThePuppetAcrossTheView) {
    Vec2 at;
    Rigidbody* held = StartHoldingTheChest(at);
    ASSERT_TRUE(held);
    PlaySession& s = *session;
    const Vec2 nearSide(0.1f * screen.x, at.y);
    for (int i = 1; i <= 30; ++i) s.MoveTo(glm::mix(at, nearSide, float(i) / 30));
    s.Frame(30);
    const float from = Autoplay::ScreenOf(*cam, MassCentre()).x / screen.x;
    EXPECT_LT(from, 0.25f) << "the swing did not start on the near side";
    const Vec2 farSide(0.95f * screen.x, at.y + 0.1f * screen.y);
    for (int i = 1; i <= 24; ++i) s.MoveTo(glm::mix(nearSide, farSide, float(i) / 24));
    s.Lift();
    // Until it comes to rest (or the level is won: the swing may well kill).
    float reached = 0.0f;
    const Ref<PuppetHandler> thrown(a);
    for (int i = 0; i < 90 && thrown; ++i) {
        reached = std::max(reached, Autoplay::ScreenOf(*cam, MassCentre()).x / screen.x);
        s.Frame();
    }
    EXPECT_GT(reached, 0.85f);
    std::printf("[ feel     ] full swing: from %.2f to %.2f of the view's width\n", from, reached);
}

// Puppet A held by its chest and driven through puppet B's chest, twenty
// times at heights spread over B's torso. The held smash kills above 6 m/s of
// the touching part (the puppets' damagingValueForOtherPuppets): a finger at
// 9 m/s always gets there, one at 1.5 m/s never does.
TEST_F(ThrowFeelTest, AHardSmashAlwaysKillsAndAGentlePushNever) {
    struct Case {
        float fingerSpeed; // metres per second at the grab depth
        bool kills;
    };
    const Case cases[] = {{9.0f, true}, {1.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "finger at " << c.fingerSpeed << " m/s");
        int killed = 0;
        for (int trial = 0; trial < 20; ++trial) {
            Vec2 finger;
            Rigidbody* held = StartHoldingTheChest(finger);
            ASSERT_TRUE(held);
            PlaySession& s = *session;
            const float z = held->GetPosition().z;
            const Vec3 target = Part("chest", b)->GetWorldCenterOfMass() + Vec3(0, -0.25f + 0.5f * trial / 19.0f, 0);
            // A standing puppet's pins hold it firm against a push: the sign
            // of the touch is how close the held chest got to B's.
            float closest = 1e9f;
            // Into B's chest, as a push or a swing would.
            Sweep(finger, target + Vec3(0.1f, 0, 0), c.fingerSpeed, z, [&] {
                if (!b->IsKilled())
                    closest = std::min(closest, glm::distance(held->GetWorldCenterOfMass(), Part("chest", b)->GetWorldCenterOfMass()));
            });
            s.Lift();
            s.Frame(30);
            killed += b->IsKilled() ? 1 : 0;
            EXPECT_LT(closest, 0.6f) << "trial " << trial << " never reached B";
        }
        EXPECT_EQ(killed, c.kills ? 20 : 0);
        std::printf("[ feel     ] smash at %.1f m/s: %d kills in 20\n", c.fingerSpeed, killed);
    }
}

// Lifted and slammed into the ground: no kill, but a thud, a puff of dust,
// and the puppet lies limp for 1.5 s, to be grabbed again.
TEST_F(ThrowFeelTest, ASlammedSurvivorThudsAndStaysDown) {
    Vec2 finger;
    Rigidbody* held = StartHoldingTheChest(finger);
    ASSERT_TRUE(held);
    PlaySession& s = *session;
    const float z = held->GetPosition().z;
    const Vec3 start = held->GetPosition();
    Sweep(finger, start + Vec3(0, 1.5f, 0), 3.0f, z);
    s.Frame(12);
    Sweep(finger, Vec3(start.x, 0.0f, z), 12.0f, z);
    s.Lift();
    const double released = s.Now();
    const auto* thud = a->GetGameObject().GetComponent<HitThud>();
    ASSERT_TRUE(thud);
    ASSERT_TRUE(s.RunUntil([&] { return thud->GetThudCount() > 0; }, 1)) << "no thud";
    EXPECT_FALSE(a->IsKilled());
    const auto sounds = s.Trace("sound");
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const auto& j) {
        return j["name"].template get<std::string>().rfind("Thud_", 0) == 0;
    }));
    EXPECT_TRUE(GameObject::Find("DustPuff")) << "no dust";
    // Down for 1.5 s from the release, however it lies, and there to be
    // taken again in that time.
    const bool rose = s.RunUntil([&] { return a->activeRagdoll->GetPinWeight() > 0.0f; }, 1.5 - (s.Now() - released));
    EXPECT_FALSE(rose) << "up again after " << s.Now() - released << " s";
    ASSERT_TRUE(Autoplay::FindGrabPoint(*cam, *a, finger));
    s.Press(finger);
    s.Frame();
    const Rigidbody* again = web->GetHeldRigidbody();
    const auto& muscles = a->activeRagdoll->GetMuscles();
    EXPECT_TRUE(again && std::any_of(muscles.begin(), muscles.end(), [&](const Muscle& m) { return m.body.Get() == again; }))
        << "it could not be taken again";
    EXPECT_FALSE(a->IsKilled());
}

// Smashed dead: the struck puppet falls at once and its parts settle within
// 2 s; sooner or later (here, in a second game, sooner than the win moves on)
// its limbs sink away and its torso stays.
TEST_F(ThrowFeelTest, TheDeadFallSettleAndSinkAway) {
    for (const bool fade : {false, true}) {
        SCOPED_TRACE(fade ? "sinking" : "settling");
        ASSERT_NO_FATAL_FAILURE(Start());
        PlaySession& s = *session;
        auto* remains = b->GetGameObject().GetComponent<Remains>();
        ASSERT_TRUE(remains);
        if (fade) remains->fadeDelay = 0.5f;
        Vec2 finger;
        Rigidbody* held = Grab("chest", finger);
        ASSERT_TRUE(held);
        Sweep(finger, Part("chest", b)->GetWorldCenterOfMass() + Vec3(0.8f, 0, 0), 9.0f, held->GetPosition().z);
        s.Lift();
        ASSERT_TRUE(s.RunUntil([&] { return b->IsKilled(); }, 1));
        const double died = s.Now();
        std::vector<Ref<Rigidbody>> parts;
        for (const Muscle& m : b->activeRagdoll->GetMuscles()) parts.push_back(m.body);
        if (fade) {
            ASSERT_TRUE(s.RunUntil([&] { return remains->IsFaded(); }, 1.5)) << "the remains never went";
            for (const Ref<Rigidbody>& p : parts) {
                ASSERT_TRUE(p);
                const std::string& name = p->GetGameObject().GetName();
                const bool torso = name == "pelvis" || name == "spine" || name == "chest";
                EXPECT_EQ(p->GetGameObject().IsActiveInHierarchy(), torso) << name;
            }
            continue;
        }
        s.RunUntil([] { return false; }, 0.6);
        EXPECT_LT(Part("head", b)->GetWorldCenterOfMass().y, 0.9f) << "still standing 0.6 s after death";
        s.RunUntil([] { return false; }, 1.8 - (s.Now() - died));
        float fastest = 0.0f;
        for (const Ref<Rigidbody>& p : parts) {
            ASSERT_TRUE(p) << "the level went before its remains settled";
            fastest = std::max(fastest, glm::length(p->GetVelocity()));
        }
        EXPECT_LT(fastest, 0.15f) << "the remains still move 1.8 s after death";
        std::printf("[ feel     ] remains 1.8 s after death: fastest part %.3f m/s\n", fastest);
    }
}

// Aimed anywhere on the screen, the arm's hand stays on the screen and out of
// its middle; let go, the arm is back at rest within 0.5 s.
TEST_F(ThrowFeelTest, TheArmStaysAtTheEdgeAndReturnsToRest) {
    ASSERT_NO_FATAL_FAILURE(Start());
    PlaySession& s = *session;
    const Camera* overlay = s.Manager()->overlayCamera.Get();
    Transform* pivot = web->lookingPivot.Get();
    const Transform* hand = web->webShootPos.Get();
    ASSERT_TRUE(overlay && pivot && hand);
    const Quat rest = pivot->GetLocalRotation();
    for (float x : {0.05f, 0.5f, 0.95f})
        for (float y : {0.05f, 0.5f, 0.95f}) {
            SCOPED_TRACE(testing::Message() << "aimed at " << x << ", " << y);
            s.Press(Vec2(0.5f, 0.5f) * screen);
            s.MoveTo(Vec2(x, y) * screen);
            s.Frame(10);
            const Vec3 at = overlay->WorldToViewportPoint(hand->GetPosition());
            EXPECT_TRUE(at.x > 0.02f && at.x < 0.98f && at.y > 0.02f && at.y < 0.98f) << at.x << ", " << at.y;
            EXPECT_FALSE(at.x > 0.3f && at.x < 0.7f && at.y > 0.3f && at.y < 0.7f) << at.x << ", " << at.y;
            s.Lift();
            s.RunUntil([] { return false; }, 0.5);
            const float off = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(pivot->GetLocalRotation(), rest)))));
            EXPECT_LT(off, 0.5f) << "degrees from rest 0.5 s after the release";
        }
}

} // namespace
} // namespace wf::test
