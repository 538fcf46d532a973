/*
 * Checks when each kind of damager kills a puppet, and that those which destroy themselves act
 * only once. Most tests set the speed of a body part and call KillMethod directly, so that the
 * rule is tested without a collision; the spikes and the pad test go through physics contact.
 * Recorded events show how often a puppet died, and object counts show whether an effect was
 * spawned.
 */
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "game/damage/AreaDamage.h"
#include "game/damage/DamageWithBlast.h"
#include "game/damage/ExplosiveWithVelocity.h"
#include "game/damage/SelfDestructionDamage.h"
#include "game/damage/SimpleDamage.h"
#include "game/damage/SpawnedEffect.h"
#include "game/puppets/DraggableProfile.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/game/puppets/PuppetTestScene.h"

namespace wf::test {
namespace {

class DamagersTest : public PuppetScene {
protected:
    // Every muscle of the puppet still, the one part moving at `speed` m/s.
    static void MovePart(const BuiltPuppet& p, const char* muscle, float speed) {
        // Has to come first: it sets the velocity of the whole puppet and would wipe out the speed
        // given to the single part.
        Launch(p, Vec3(0.0f));
        Body(p, muscle).SetVelocity({speed, 0.0f, 0.0f});
    }
    static AssetRef<Prefab> Vfx() {
        auto loaded = Resources::LoadPrefab("Damage/Explosion");
        EXPECT_TRUE(loaded);
        // The loader returns a pointer to a const prefab while the reference takes a mutable one;
        // the cast keeps sharing the same ownership.
        return AssetRef<Prefab>("Damage/Explosion", std::const_pointer_cast<Prefab>(loaded.Value()));
    }
};

// A damager's rule at its threshold: the damagers kill only when strictly
// faster, the explosive with velocity at equality too.
TEST_F(DamagersTest, TheThresholdIsStrictForDamagersAndInclusiveForTheExplosiveWithVelocity) {
    // Both thresholds are set to 4 m/s below, so the rows at 4.0 are the ones that tell the two
    // rules apart.
    const struct {
        const char* name;
        float partSpeed;
        bool explosive;
        bool killed;
    } cases[] = {
        {"simple damage, exactly at its speed", 4.0f, false, false},
        {"simple damage, just above", 4.01f, false, true},
        {"simple damage, below", 3.0f, false, false},
        {"explosive with velocity, exactly at its speed", 4.0f, true, true},
        {"explosive with velocity, just below", 3.99f, true, false},
    };
    for (const auto& c : cases) {
        // Each row gets its own engine, so a puppet killed in one row cannot affect the next. The
        // physics settings are applied again for it.
        Engine local;
        UseProjectPhysics();
        Weightless();
        BuiltPuppet a = MakePuppet("A", Vec3(0.0f));
        // Stands 3 m from the puppet, so that the direct call decides the outcome and not a
        // contact.
        GameObject& thing = StaticBox({3.0f, 1.0f, 0.0f}, Vec3(0.5f), "Damager");
        IDamage* damage = nullptr;
        if (c.explosive) {
            thing.AddComponent<Rigidbody>().isKinematic = true;
            auto& e = thing.AddComponent<ExplosiveWithVelocity>();
            e.velocityValue = 4.0f;
            damage = &e;
        } else {
            auto& d = thing.AddComponent<SimpleDamage>();
            d.velocityValue = 4.0f;
            damage = &d;
        }
        Step();
        // Set after the step and read before another one, so the solver cannot change the speed
        // and exactly 4.0 meets the threshold.
        MovePart(a, "head", c.partSpeed);
        damage->KillMethod(*a.Part("head"));
        EXPECT_EQ(a.handler->IsKilled(), c.killed) << c.name;
        if (c.explosive) {
            // The explosive goes off only when it kills; a touch that is too slow leaves it
            // unexploded.
            EXPECT_EQ(thing.GetComponent<ExplosiveWithVelocity>()->IsExploded(), c.killed) << c.name;
        }
    }
}

TEST_F(DamagersTest, AMovingDamagerKillsAPuppetStandingStillAndAPartThrownOntoSpikesDies) {
    Ground();
    BuiltPuppet still = MakePuppet("Still", Vec3(0.0f));
    GameObject& blade = StaticBox({0.0f, 1.0f, 2.0f}, Vec3(0.3f), "Blade");
    Rigidbody& body = blade.AddComponent<Rigidbody>();
    body.isKinematic = true;
    auto& damage = blade.AddComponent<SimpleDamage>();
    damage.velocityValue = 2.0f;
    Run(0.2f);
    damage.KillMethod(*still.Part("head"));
    EXPECT_FALSE(still.handler->IsKilled()) << "a resting blade and a resting part";
    // The head is still at rest, so the 3 m/s that exceed the threshold of 2 can only come from
    // the blade.
    body.SetVelocity({0.0f, 0.0f, -3.0f});
    damage.KillMethod(*still.Part("head"));
    EXPECT_TRUE(still.handler->IsKilled()) << "the blade's own speed kills";

    // Through the whole chain: a puppet dropped onto the spikes prefab.
    auto spikes = Instantiate("Damage/Spikes");
    ASSERT_TRUE(spikes);
    spikes.Value()->GetTransform().SetPosition({4.0f, 0.0f, 0.0f});
    BuiltPuppet thrown = MakePuppet("Thrown", {4.0f, 1.5f, 0.0f});
    Step();
    thrown.Part("pelvis")->Attach();
    // No direct call here: the contact itself has to lead to the kill. At 6 m/s the drop of 1.5 m
    // takes about a quarter of a second.
    Launch(thrown, {0.0f, -6.0f, 0.0f});
    Run(1.0f);
    EXPECT_TRUE(thrown.handler->IsKilled());
    // Several parts can hit the spikes, but the puppet reports its death once.
    EXPECT_EQ(Count("BrokeARagDoll(Thrown)"), 1);
}

TEST_F(DamagersTest, AMineKillsAtABrushThenVanishesAndASecondPuppetIsUnharmed) {
    Ground();
    BuiltPuppet first = MakePuppet("First", Vec3(0.0f));
    BuiltPuppet second = MakePuppet("Second", {3.0f, 0.0f, 0.0f});
    GameObject& mine = StaticBox({6.0f, 0.1f, 0.0f}, {0.6f, 0.2f, 0.6f}, "Mine");
    auto& damage = mine.AddComponent<SelfDestructionDamage>();
    damage.destructionVfx = Vfx();
    Step();
    const size_t before = engine.ObjectCount();
    // The test sets no threshold on the mine, and 0.01 m/s is enough to set it off.
    MovePart(first, "lowerLegLeft", 0.01f);
    damage.KillMethod(*first.Part("lowerLegLeft"));
    EXPECT_TRUE(first.handler->IsKilled());
    EXPECT_FALSE(mine.IsActiveSelf());
    EXPECT_GT(engine.ObjectCount(), before) << "its effect was spawned";
    // Being inactive does not stop a direct call, so the component itself has to refuse a second
    // kill.
    damage.KillMethod(*second.Part("lowerLegLeft"));
    EXPECT_FALSE(second.handler->IsKilled()) << "used up by its first kill";
}

TEST_F(DamagersTest, ADamageWithBlastTouchedTooSlowlyStaysArmed) {
    BuiltPuppet a = MakePuppet("A", Vec3(0.0f));
    GameObject& trap = StaticBox({3.0f, 1.0f, 0.0f}, Vec3(0.5f), "Trap");
    auto& damage = trap.AddComponent<DamageWithBlast>();
    damage.velocityValue = 5.0f;
    damage.destructionVfx = Vfx();
    Step();
    // Below the threshold of 5, so the trap must neither kill nor use itself up; the touch at 6
    // m/s further down shows that it still works.
    MovePart(a, "head", 2.0f);
    damage.KillMethod(*a.Part("head"));
    EXPECT_FALSE(a.handler->IsKilled());
    EXPECT_TRUE(trap.IsActiveSelf());
    MovePart(a, "head", 6.0f);
    damage.KillMethod(*a.Part("head"));
    EXPECT_TRUE(a.handler->IsKilled());
    EXPECT_FALSE(trap.IsActiveSelf());
}

TEST_F(DamagersTest, AnAreaBlastOverTwoPuppetsBreaksEachOnceWithOneEffect) {
    Ground();
    BuiltPuppet a = MakePuppet("A", {-0.6f, 0.0f, 0.0f});
    BuiltPuppet b = MakePuppet("B", {0.6f, 0.0f, 0.0f});
    GameObject& bomb = GameObject::Create("Area");
    bomb.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    auto& area = bomb.AddComponent<AreaDamage>();
    // The puppets stand 0.6 m to either side of the bomb, so the blast reaches both. Many parts of
    // each lie in range, yet each puppet may break only once.
    area.destructionRadius = 2.0f;
    area.destructionVfx = Vfx();
    NoteTaker::Bind(area.actionAfterBlast, "after blast");
    Run(0.2f);
    // Drops what was recorded while the puppets settled, so the counts below belong to the blasts.
    sent.clear();
    const size_t before = engine.ObjectCount();
    area.Explode();
    area.Explode();
    // A call that names a source is ignored like the plain second one, because the first blast has
    // used the bomb up.
    area.Explode(&bomb.GetTransform());
    EXPECT_EQ(Count("BrokeARagDoll(A)"), 1);
    EXPECT_EQ(Count("BrokeARagDoll(B)"), 1);
    EXPECT_EQ(Count("Note(after blast)"), 1);
    EXPECT_FALSE(bomb.IsActiveSelf());
    // One effect copy: the Explosion prefab's root and its four children.
    EXPECT_EQ(engine.ObjectCount(), before + 5);
}

TEST_F(DamagersTest, APartLandingOnAnAreaDamageDoesNotSetItOff) {
    Ground();
    GameObject& pad = StaticBox({0.0f, 0.1f, 0.0f}, {2.0f, 0.2f, 2.0f}, "Pad");
    Rigidbody& body = pad.AddComponent<Rigidbody>();
    body.isKinematic = true;
    auto& area = pad.AddComponent<AreaDamage>();
    area.destructionRadius = 3.0f;
    area.velocityValue = 1.0f;
    // The area compares the speed of this body with its threshold of 1, not the speed of whatever
    // lands on it.
    area._rb = Ref<Rigidbody>(&body);
    BuiltPuppet a = MakePuppet("A", {0.0f, 1.0f, 0.0f});
    Step();
    a.Part("pelvis")->Attach();
    // The puppet comes down at 5 m/s, far above the threshold, but a kinematic body is not pushed
    // by contacts, so the pad stays at rest.
    Launch(a, {0.0f, -5.0f, 0.0f});
    Run(1.0f);
    EXPECT_FALSE(area.IsExploded()) << "only its own body's speed sets it off";
    EXPECT_FALSE(a.handler->IsKilled());
}

} // namespace
} // namespace wf::test
