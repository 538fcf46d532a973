// Physics abuse: 10,000 throws at random speeds in random directions, in a
// level holding every damager, explosive, breakable and wall kind
// (tests/levels/NewLevels/AbuseAll.json: a closed box of ground, four walls
// and a roof, a metre thick, with thin ledges inside), played in the whole
// game. Ten bodies of the level are thrown each frame for 1,000 frames.
// Up to 100 m/s: nothing is NaN, no dynamic body (puppet limb, prop,
// explosive, breakable or piece) leaves the box, no puppet is reported dead twice, and
// each frame does bounded work (at most the physics steps its frame time
// allows, a bounded number of objects).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameEvents.h"
#include "game/levels/LevelComponent.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/e2e/PlaySession.h"

namespace wf::test {
namespace {

constexpr int Frames = 1000;
constexpr int ThrowsPerFrame = 10;
constexpr float AbuseSpeed = 100;     // metres per second
constexpr float Dt = 1.0f / 60;
// The inner faces of the level's box (walls a metre thick around x -7.5..7.5,
// y 0..10, z -3.5..11.5); a body's origin beyond a wall's far face has gone
// through it.
constexpr float OuterX = 8.5f, OuterBottom = -1.0f, OuterTop = 11.0f, OuterBack = 12.5f, OuterFront = -4.5f;

// Every death the puppets report, per puppet.
class DeathCounter : public Component {
public:
    std::map<PuppetHandler*, int> deaths;
    void Broke(PuppetHandler* handler) { ++deaths[handler]; }
};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool InsideTheBox(const Vec3& p) {
    return p.x > -OuterX && p.x < OuterX && p.y > OuterBottom && p.y < OuterTop && p.z > OuterFront && p.z < OuterBack;
}

HeadlessGameOptions AbuseGame(const std::filesystem::path& prefs) {
    HeadlessGameOptions game;
    game.boot.builtInAssets = WEBFLING_ASSET_ROOT;
    game.boot.extraAssets = std::filesystem::path(WEBFLING_ASSET_ROOT).parent_path() / "tests" / "levels";
    game.boot.prefsDir = prefs;
    game.boot.level = "AbuseAll";
    return game;
}

class PhysicsAbuse : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.IsStarted()); }

    LevelComponent* Level() const {
        for (const auto& o : engine->GetObjects())
            if (auto* level = o->GetComponent<LevelComponent>(); level && !o->IsDestroyPending()) return level;
        return nullptr;
    }

    // The level's loose bodies: what a throw can reach.
    std::vector<Rigidbody*> Throwable() const {
        std::vector<Rigidbody*> bodies;
        for (const auto& o : engine->GetObjects()) {
            Rigidbody* body = o->GetComponent<Rigidbody>();
            if (body && !body->isKinematic && !o->IsDestroyPending() && o->IsActiveInHierarchy()) bodies.push_back(body);
        }
        return bodies;
    }

    void Throw(float maxSpeed) {
        for (int i = 0; i < 600 && !Level(); ++i) engine->Tick(Dt);
        ASSERT_TRUE(Level()) << "the abuse level never came up";
        ASSERT_EQ(Level()->GetGameObject().GetName(), "AbuseAll");
        for (int i = 0; i < 60; ++i) engine->Tick(Dt); // the walls fit, the puppets stand

        DeathCounter& counter = GameObject::Create("Deaths").AddComponent<DeathCounter>();
        const GameEvents::Listener<PuppetHandler*> listener(&counter, &DeathCounter::Broke);
        GameEvents::BrokeARagDoll.Listen(listener);

        std::mt19937 random(1900);
        std::uniform_real_distribution<float> unit(-1, 1);
        std::uniform_real_distribution<float> speed(0, maxSpeed);
        const size_t objectsAtStart = engine->GetObjects().size();
        size_t mostObjects = objectsAtStart;
        const uint64_t maxStepsPerFrame = static_cast<uint64_t>(std::ceil(Dt / Time::FixedDeltaTime())) + 1;
        int throws = 0;
        for (int frame = 0; frame < Frames; ++frame) {
            std::vector<Rigidbody*> bodies = Throwable();
            ASSERT_FALSE(bodies.empty());
            for (int t = 0; t < ThrowsPerFrame; ++t) {
                Rigidbody* body = bodies[random() % bodies.size()];
                Vec3 direction(unit(random), unit(random), unit(random));
                if (glm::length(direction) < 1e-3f) direction = Vec3(0, 1, 0);
                body->SetVelocity(glm::normalize(direction) * speed(random));
                ++throws;
            }
            const uint64_t stepsBefore = PhysicsWorld::Get().GetStepCount();
            engine->Tick(Dt);
            ASSERT_LE(PhysicsWorld::Get().GetStepCount() - stepsBefore, maxStepsPerFrame) << "frame " << frame;
            mostObjects = std::max(mostObjects, engine->GetObjects().size());

            for (const auto& o : engine->GetObjects()) {
                const Rigidbody* body = o->GetComponent<Rigidbody>();
                if (!body || o->IsDestroyPending() || !o->IsActiveInHierarchy()) continue;
                const Vec3 p = body->GetPosition();
                ASSERT_TRUE(Finite(p) && Finite(body->GetVelocity()) && Finite(body->GetAngularVelocity()))
                    << o->GetName() << " is not finite at frame " << frame;
                // Kinematic bodies go where scripts put them: the severed
                // limbs of the dead sink through the ground on purpose.
                ASSERT_TRUE(body->isKinematic || InsideTheBox(p))
                    << o->GetName() << " left the level at frame " << frame << ": (" << p.x << ", " << p.y << ", "
                    << p.z << ")";
            }
        }
        GameEvents::BrokeARagDoll.Remove(listener);

        EXPECT_EQ(throws, Frames * ThrowsPerFrame);
        EXPECT_FALSE(counter.deaths.empty()) << "no puppet died: the throws reached nothing";
        for (const auto& [handler, deaths] : counter.deaths) EXPECT_EQ(deaths, 1) << "a puppet reported dead twice";
        // Pieces of breakables and blasts come and go; the count stays bounded.
        EXPECT_LT(mostObjects, objectsAtStart * 3) << "from " << objectsAtStart;
    }

    TempDir prefs{"abuse"};
    HeadlessGame game{AbuseGame(prefs.path)};
    Engine* engine = &game.GetEngine();
};

TEST_F(PhysicsAbuse, TenThousandThrowsUpTo100MetresASecond) { Throw(AbuseSpeed); }

} // namespace
} // namespace wf::test
