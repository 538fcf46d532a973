/*
 * Exercises blasts and what they set off: barrels, puppets, loose bodies and props that fling
 * themselves. The tests build a small scene, run physics for a step or more, set off a blast by a
 * direct call or a collision, then read flags, velocities, object counts or the notes gathered in
 * sent. Several tests clear sent just before the blast, so that the counts cover what the blast
 * caused. Distances are chosen against each radius, so a target lies clearly inside or clearly
 * outside.
 */
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/damage/ExplodingProp.h"
#include "game/damage/ExplosiveDamage.h"
#include "game/damage/PropExploder.h"
#include "game/damage/SimpleDamage.h"
#include "game/puppets/DraggableProfile.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/game/puppets/PuppetTestScene.h"

namespace wf::test {
namespace {

// "Barrel 3": built by appending (GCC 12 at -O3 takes "literal" + string for an overflow).
std::string Numbered(const char* prefix, size_t i) {
    std::string name = prefix;
    name += std::to_string(i);
    return name;
}

// Barrel gives each explosive a note under its own name, so a test can count that barrel's blasts
// apart from the others. The effect is optional because its copies add to the object count; tests
// that do not look at effects pass false.
class ExplosivesTest : public PuppetScene {
protected:
    // A static barrel of the game's kind: its own kinematic body and box.
    static ExplosiveDamage& Barrel(const Vec3& at, const std::string& name, float radius, bool withEffect = true) {
        GameObject& go = StaticBox(at, Vec3(0.5f), name);
        go.AddComponent<Rigidbody>().isKinematic = true;
        auto& e = go.AddComponent<ExplosiveDamage>();
        e.destructionRadius = radius;
        e.myCol = Ref<Collider>(go.GetComponent<BoxCollider>());
        NoteTaker::Bind(e.actionAfterBlast, name);
        if (withEffect) {
            auto loaded = Resources::LoadPrefab("Damage/Explosion");
            EXPECT_TRUE(loaded);
            e.destructionVfx = AssetRef<Prefab>("Damage/Explosion", std::const_pointer_cast<Prefab>(loaded.Value()));
        }
        return e;
    }
};

// The first of a chain blasts once: the explosives it sets off do not set it
// off again in return.
TEST_F(ExplosivesTest, AChainGoesOffInOneFrameEachExplosiveOnce) {
    // Centres are 1.5 m apart and the radius is 2 m, so a blast reaches the next barrel but not
    // the one after it, at 3 m. Barrel 5, at x = 7.5, can go off only if the blast is handed along
    // the whole row.
    std::vector<ExplosiveDamage*> row;
    for (int i = 0; i < 6; ++i) row.push_back(&Barrel({i * 1.5f, 0.5f, 0.0f}, Numbered("Barrel ", static_cast<size_t>(i)), 2.0f));
    Step();
    sent.clear();
    const size_t before = engine.ObjectCount();
    // No step follows before the checks, so the whole chain has to finish inside this one call.
    row.front()->Explode();
    for (size_t i = 0; i < row.size(); ++i) {
        EXPECT_TRUE(row[i]->IsExploded()) << i;
        EXPECT_FALSE(row[i]->GetGameObject().IsActiveSelf()) << i;
        EXPECT_EQ(Count(Numbered("Note(Barrel ", i) + ")"), 1) << "actionAfterBlast of barrel " << i;
    }
    // Each blast spawned one copy of the effect (a root and four children).
    EXPECT_EQ(engine.ObjectCount(), before + 5 * row.size());
    // Barrel 0 has already been spent by the chain, so a second call must leave its note count at
    // 1.
    row.front()->Explode();
    EXPECT_EQ(Count("Note(Barrel 0)"), 1) << "spent";
}

// Effect copies have to remove themselves. The baseline is taken with all twenty barrels in place;
// a spent barrel is switched off but still counted, so the total returns to the baseline exactly
// when the last copy is gone.
TEST_F(ExplosivesTest, EffectCopiesOfTwentyExplosionsAreGoneOnceTheirParticlesEnd) {
    Ground();
    std::vector<ExplosiveDamage*> spread;
    // Far apart, so each is set off on its own, in turn.
    for (int i = 0; i < 20; ++i) spread.push_back(&Barrel({i * 10.0f, 0.5f, 0.0f}, Numbered("B", static_cast<size_t>(i)), 1.0f));
    Step();
    const size_t quiet = engine.ObjectCount();
    for (ExplosiveDamage* e : spread) {
        e->Explode();
        Step(3);
    }
    // Guards the final check: without copies alive at this point, an equal count at the end would
    // prove nothing.
    EXPECT_GT(engine.ObjectCount(), quiet);
    Run(5.0f);
    EXPECT_EQ(engine.ObjectCount(), quiet) << "no copy left behind";
}

// A and B stand about 1.1 m from the barrel on the ground plane, well within its 2.5 m, while Far
// is 8 m off. A puppet has many parts in reach, and each may be set off, but the puppet must
// report its break a single time.
TEST_F(ExplosivesTest, ABlastBreaksEveryPuppetInRangeOnceThroughItsParts) {
    Ground();
    BuiltPuppet a = MakePuppet("A", {-0.7f, 0.0f, 0.0f});
    BuiltPuppet b = MakePuppet("B", {0.7f, 0.0f, 0.0f});
    BuiltPuppet far = MakePuppet("Far", {8.0f, 0.0f, 0.0f});
    ExplosiveDamage& barrel = Barrel({0.0f, 0.5f, -0.8f}, "Barrel", 2.5f, false);
    Run(0.2f);
    sent.clear();
    barrel.Explode();
    EXPECT_EQ(Count("BrokeARagDoll(A)"), 1);
    EXPECT_EQ(Count("BrokeARagDoll(B)"), 1);
    EXPECT_EQ(Count("BrokeARagDoll(Far)"), 0);
    int setOff = 0;
    // IsExploded adds 1 for each part that went off; more than 1 shows that the single break was
    // not simply the result of a single part being hit.
    for (DraggableProfile* part : a.parts) setOff += part->IsExploded();
    EXPECT_GT(setOff, 1) << "the sweep reached several parts, yet the puppet broke once";
}

TEST_F(ExplosivesTest, ATouchKillsAtRestAndASpentExplosiveLeftActiveStillKills) {
    Ground();
    BuiltPuppet a = MakePuppet("A", Vec3(0.0f));
    BuiltPuppet b = MakePuppet("B", {5.0f, 0.0f, 0.0f});
    ExplosiveDamage& barrel = Barrel({2.5f, 0.5f, 0.0f}, "Barrel", 1.0f, false);
    // Keeps the barrel's object active after its blast, so that it can still be touched by the
    // second puppet.
    barrel.dontDisableOnDestruction = true;
    Run(0.2f);
    barrel.KillMethod(*a.Part("head"));
    EXPECT_TRUE(a.handler->IsKilled());
    EXPECT_TRUE(barrel.IsExploded());
    EXPECT_TRUE(barrel.GetGameObject().IsActiveSelf());
    barrel.KillMethod(*b.Part("head"));
    EXPECT_TRUE(b.handler->IsKilled());
    EXPECT_EQ(Count("Note(Barrel)"), 1) << "it blasted once";
}

// The impulse grows with distance from the source: with a force of 2, the prop at 1 m gets 2 and
// the one at 2 m gets 4. The props lie along different axes, so speeds are compared as lengths.
TEST_F(ExplosivesTest, AFlungPropTwiceAsFarTakesTwiceTheImpulse) {
    Weightless();
    GameObject& source = GameObject::Create("Blast");
    auto make = [](const Vec3& at, const std::string& name) -> ExplodingProp& {
        GameObject& go = StaticBox(at, Vec3(0.3f), name);
        Rigidbody& body = go.AddComponent<Rigidbody>();
        body.isKinematic = true;
        auto& prop = go.AddComponent<ExplodingProp>();
        prop.explodingForce = 2.0f;
        return prop;
    };
    ExplodingProp& near = make({1.0f, 0.0f, 0.0f}, "Near");
    ExplodingProp& far = make({0.0f, 0.0f, 2.0f}, "Far");
    Step();
    near.Explode(&source.GetTransform());
    far.Explode(&source.GetTransform());
    // Repeated on purpose: if this call counted too, Far would end up at about four times Near's
    // speed instead of twice.
    far.Explode(&source.GetTransform());
    Step();
    const float vNear = glm::length(near.GetGameObject().GetComponent<Rigidbody>()->GetVelocity());
    const float vFar = glm::length(far.GetGameObject().GetComponent<Rigidbody>()->GetVelocity());
    EXPECT_GT(vNear, 0.1f);
    EXPECT_NEAR(vFar, 2.0f * vNear, 0.02f * vNear) << "the second explosion did nothing";
}

// The push throws plain loose bodies out of the sphere; what the blast sets
// off (here a prop) answers with its own impulse only.
TEST_F(ExplosivesTest, TheBlastThrowsLooseBodiesAwayAndLeavesExplodablesToThemselves) {
    // Without gravity, any speed read after the blast comes from the blast itself.
    Weightless();
    ExplosiveDamage& barrel = Barrel(Vec3(0.0f), "Barrel", 3.0f, false);
    barrel.blastForce = 10.0f;
    GameObject& loose = StaticBox({1.5f, 0.0f, 0.0f}, Vec3(0.3f), "Loose");
    Rigidbody& looseBody = loose.AddComponent<Rigidbody>();
    GameObject& flung = StaticBox({-1.5f, 0.0f, 0.0f}, Vec3(0.3f), "Flung");
    Rigidbody& flungBody = flung.AddComponent<Rigidbody>();
    flungBody.isKinematic = true;
    flung.AddComponent<ExplodingProp>().explodingForce = 2.0f;
    // Even its near face lies beyond the 3 m radius, so it must stay at rest.
    GameObject& outside = StaticBox({4.0f, 0.0f, 0.0f}, Vec3(0.3f), "Outside");
    Rigidbody& outsideBody = outside.AddComponent<Rigidbody>();
    Step();
    barrel.Explode();
    Step();
    EXPECT_GT(looseBody.GetVelocity().x, 0.5f) << "thrown away from the blast";
    // Its own rule alone: 2 x 1.5 m = 3 N s on its 1 kg.
    EXPECT_NEAR(flungBody.GetVelocity().x, -3.0f / flungBody.mass, 0.05f);
    EXPECT_LT(glm::length(outsideBody.GetVelocity()), 1e-4f);
}

// Both barrels are 1 m from the exploder and inside its 3 m, so the layer alone decides. Their own
// radius of 0.5 m is too short to bridge the gap between them, which keeps the first from setting
// off the second.
TEST_F(ExplosivesTest, APropExplodersMaskLeavesExplosivesOnOtherLayersAlone) {
    ExplosiveDamage& onProp = Barrel({1.0f, 0.0f, 0.0f}, "On Prop", 0.5f, false);
    ExplosiveDamage& onDamager = Barrel({-1.0f, 0.0f, 0.0f}, "On Damager", 0.5f, false);
    onProp.GetGameObject().SetLayer(Layers::NameToLayer("Prop"));
    onDamager.GetGameObject().SetLayer(Layers::NameToLayer("Damager"));
    GameObject& go = GameObject::Create("Exploder");
    auto& exploder = go.AddComponent<PropExploder>();
    exploder.destructionRadius = 3.0f;
    exploder.addedMask = LayerMask(1u << Layers::NameToLayer("Prop"));
    Step();
    exploder.Explode();
    EXPECT_TRUE(onProp.IsExploded());
    EXPECT_FALSE(onDamager.IsExploded());
}

// Three throws separate the two conditions: 8 m/s into the spikes passes the explosive's threshold
// of 4, 3 m/s does not, and 8 m/s into the wall is fast enough but meets no SimpleDamage.
TEST_F(ExplosivesTest, AnExplosiveSetsItselfOffOnlyByHittingADamagerFast) {
    Weightless();
    GameObject& spikes = StaticBox({3.0f, 0.0f, 0.0f}, {0.4f, 2.0f, 2.0f}, "Spikes");
    spikes.AddComponent<SimpleDamage>().velocityValue = 100.0f;
    GameObject& wall = StaticBox({-3.0f, 0.0f, 0.0f}, {0.4f, 2.0f, 2.0f}, "Wall");
    (void)wall;
    auto thrown = [&](float vx) {
        GameObject& go = GameObject::Create("Thrown");
        go.AddComponent<BoxCollider>().size = Vec3(0.5f);
        Rigidbody& body = go.AddComponent<Rigidbody>();
        auto& e = go.AddComponent<ExplosiveDamage>();
        e.velocityValue = 4.0f;
        e.destructionRadius = 0.1f;
        Step();
        body.SetVelocity({vx, 0.0f, 0.0f});
        // One second is enough even for the slow throw: 3 m/s covers 3 m, and the spikes' near
        // face lies short of x = 3.
        Run(1.0f);
        // Read before the object is destroyed, since e refers to a component on it. Destroying it
        // also clears the starting point for the next throw.
        const bool exploded = e.IsExploded();
        Engine::Current().DestroyNow(go);
        return exploded;
    };
    EXPECT_TRUE(thrown(8.0f)) << "into the spikes, fast";
    EXPECT_FALSE(thrown(3.0f)) << "into the spikes, slowly";
    EXPECT_FALSE(thrown(-8.0f)) << "into a plain wall";
}

} // namespace
} // namespace wf::test
