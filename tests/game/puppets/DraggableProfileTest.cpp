#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/ActiveRagdoll.h"
#include "game/core/IBreakable.h"
#include "game/core/IDamage.h"
#include "game/puppets/DraggableProfile.h"
#include "game/puppets/GrabbingVisual.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/game/puppets/PuppetTestScene.h"

namespace wf::test {
namespace {

using Lines = std::vector<std::string>;

// A damager with the game's speed rule: it kills a part faster than
// velocityValue, by the speed the part reports for the touch.
class SpeedDamager : public Component, public IDamage {
public:
    float velocityValue = 0;
    std::vector<float> reported; // what each touching part said its speed was
    std::vector<float> bodyNow;  // its body's speed at that moment
    float GetKillingVelocity() const override { return velocityValue; }
    void KillMethod(DraggableProfile& part) override {
        reported.push_back(part.GetSpeed());
        bodyNow.push_back(glm::length(part.GetMyRigidBody()->GetVelocity()));
        if (part.GetSpeed() > velocityValue) part.BreakTheRagDoll();
    }
};

class CountingBreakable : public Component, public IBreakable {
public:
    int breaks = 0;
    void Break() override { ++breaks; }
};

// A grabbable prop that counts puppet contacts.
class CountingProp : public Component, public IDraggable {
public:
    int enters = 0, exits = 0;
    Enums::DragAxis GetMyDragAxis() const override { return Enums::DragAxis::All; }
    Rigidbody* Attach() override { return nullptr; }
    void Release() override {}
    void ShowAttachedRope(bool, RopeType) override {}
    void OnPuppetCollisionEnter() override { ++enters; }
    void OnPuppetCollisionExit() override { ++exits; }
};

// The fastest speed at which a part of this puppet met the other puppet, as
// the contacts reported it.
class ContactSpeedProbe : public Component {
public:
    const PuppetHandler* other = nullptr;
    float* first = nullptr;
    float* fastest = nullptr;
    void OnCollisionEnter(const Collision& c) override {
        Collider* col = c.GetCollider();
        Rigidbody* body = col ? col->GetAttachedRigidbody() : nullptr;
        DraggableProfile* part = body ? body->GetGameObject().GetComponent<DraggableProfile>() : nullptr;
        if (!part || part->GetMyPuppet() != other) return;
        const float speed = glm::length(c.GetVelocity());
        if (*first == 0.0f) *first = speed;
        *fastest = std::max(*fastest, speed);
    }
};

class DraggableProfileTest : public PuppetScene {
protected:
    // A collider of the head's body on a child object of its own.
    static GameObject& PutOnAHat(const BuiltPuppet& p) {
        GameObject& hat = GameObject::Create("Hat", &Body(p, "head").GetTransform());
        hat.SetLayer(p.Part("head")->GetGameObject().GetLayer());
        hat.GetTransform().SetLocalPosition({0.0f, 1.2f, 0.0f}); // clear of everything else
        hat.AddComponent<BoxCollider>().size = {0.3f, 0.1f, 0.3f};
        return hat;
    }
    Lines Deaths() const {
        Lines out;
        for (const std::string& s : sent)
            if (s.rfind("BrokeARagDoll", 0) == 0) out.push_back(s);
        return out;
    }
};

TEST_F(DraggableProfileTest, PartsMoveBetweenLayersAsTheirPuppetIsHeldReleasedAndKilled) {
    Ground();
    BuiltPuppet a = MakePuppet("A", {-1.0f, 0.0f, 0.0f});
    BuiltPuppet b = MakePuppet("B", {1.0f, 0.0f, 0.0f});
    PutOnAHat(a);
    Run(0.2f);
    EXPECT_EQ(ColliderLayers(a), "Puppet");
    // The numbers the rest of the game knows these layers by.
    EXPECT_EQ(Layers::NameToLayer(DraggableProfile::HeldLayerName), 6);
    EXPECT_EQ(Layers::NameToLayer(DraggableProfile::FreeLayerName), 11);
    EXPECT_EQ(a.Part("head")->GetGameObject().GetLayer(), 11);

    a.Part("head")->Attach();
    // Every collider of a part moves, the hat on a child of its head too.
    EXPECT_EQ(ColliderLayers(a), "HeldPuppet");
    EXPECT_EQ(a.Part("head")->GetGameObject().GetLayer(), 6);
    EXPECT_EQ(ColliderLayers(b), "Puppet");
    for (DraggableProfile* part : a.parts) EXPECT_TRUE(part->IsAttached());
    for (DraggableProfile* part : b.parts) EXPECT_FALSE(part->IsAttached());

    b.Part("head")->Attach();
    for (DraggableProfile* part : a.parts) EXPECT_FALSE(part->IsAttached()) << "only one puppet smashes at a time";
    EXPECT_EQ(ColliderLayers(a), "HeldPuppet");

    a.Part("head")->Release();
    Run(1.0f);
    EXPECT_EQ(ColliderLayers(a), "HeldPuppet") << "until the pins are back";
    Run(0.6f);
    EXPECT_EQ(ColliderLayers(a), "Puppet");

    b.Part("head")->BreakTheRagDoll();
    EXPECT_EQ(ColliderLayers(b), "Dead");
    EXPECT_EQ(ColliderLayers(a), "Puppet");
    for (DraggableProfile* part : b.parts) EXPECT_TRUE(part->IsDead());
    EXPECT_NE(b.Part("head")->Attach(), nullptr) << "a dead puppet's part can still be dragged";
    b.Part("head")->Release();
    Run(2.0f);
    EXPECT_EQ(ColliderLayers(b), "Dead");
}

// A held puppet A thrown at a standing puppet B, in a fresh engine each time.
struct SmashRun {
    Lines deaths;
    float first = 0;   // m/s: the first contact of A's parts with B, as reported
    float fastest = 0; // m/s: the fastest one
    int attachedAfter = 0;
};
enum class HeldState { Held, Recovering, Recovered, Never };

class HeldSmashTest : public DraggableProfileTest {
protected:
    static constexpr float Threshold = 6.0f;

    // otherRecovering: B was grabbed and let go just before, so it is still
    // on the held layer, recovering, when A arrives.
    SmashRun Smash(HeldState state, float threshold, float speed, bool otherRecovering = false) {
        Engine local;
        UseProjectPhysics();
        Weightless();
        sent.clear();
        PuppetOptions options;
        options.damagingValueForOtherPuppets = threshold;
        // Face to face, heads 2 cm apart: they touch after one step.
        options.facing = 90.0f;
        BuiltPuppet a = MakePuppet("A", Vec3(0.0f), options);
        options.facing = 270.0f;
        BuiltPuppet b = MakePuppet("B", {0.42f, 0.0f, 0.0f}, options);
        Step();
        if (otherRecovering) {
            b.Part("pelvis")->Attach();
            b.Part("pelvis")->Release();
        }
        DraggableProfile& hold = *a.Part("pelvis");
        if (state != HeldState::Never) hold.Attach();
        if (state == HeldState::Recovering || state == HeldState::Recovered) hold.Release();
        if (state == HeldState::Recovered) Run(1.6f);
        if (state == HeldState::Recovered || state == HeldState::Never) {
            // Knocked loose without the web: as limp as a held puppet, so only
            // the hold can make the difference.
            a.ragdoll->SetStateBlendTime(0.0f);
            a.ragdoll->SetPinWeight(0.0f);
            a.ragdoll->SetState(RagdollState::Dead);
        }
        SmashRun run;
        for (DraggableProfile* part : a.parts) {
            auto& probe = part->GetGameObject().AddComponent<ContactSpeedProbe>();
            probe.other = b.handler;
            probe.first = &run.first;
            probe.fastest = &run.fastest;
        }
        Launch(a, {speed, 0.0f, 0.0f});
        Run(0.3f);
        run.deaths = Deaths();
        for (DraggableProfile* part : a.parts) run.attachedAfter += part->IsAttached();
        return run;
    }
};

TEST_F(HeldSmashTest, OnlyAHeldOrStillRecoveringPuppetSmashesAnother) {
    const struct {
        const char* name;
        HeldState state;
        bool otherRecovering;
        Lines deaths;
    } cases[] = {
        {"held", HeldState::Held, false, {"BrokeARagDoll(B)", "BrokeARagDoll(A)"}},
        {"released, ramp running", HeldState::Recovering, false, {"BrokeARagDoll(B)", "BrokeARagDoll(A)"}},
        {"released, ramp ended", HeldState::Recovered, false, {}},
        {"never held", HeldState::Never, false, {}},
        // Both on the held layer: they must meet, not pass through each other.
        {"held, into one still recovering", HeldState::Held, true, {"BrokeARagDoll(B)", "BrokeARagDoll(A)"}},
        {"released, into one still recovering", HeldState::Recovering, true,
         {"BrokeARagDoll(B)", "BrokeARagDoll(A)"}},
    };
    for (const auto& c : cases) {
        const SmashRun run = Smash(c.state, Threshold, 9.0f, c.otherRecovering);
        EXPECT_NEAR(run.first, 9.0f, 0.01f) << c.name << ": the puppets did meet that fast";
        EXPECT_EQ(run.deaths, c.deaths) << c.name;
    }
}

TEST_F(HeldSmashTest, TheSpeedMustBeAboveThePartsThreshold) {
    // Free of any threshold, this run tells the speed the contacts report.
    const SmashRun dry = Smash(HeldState::Held, 1e9f, 7.0f);
    ASSERT_TRUE(dry.deaths.empty());
    ASSERT_NEAR(dry.first, 7.0f, 0.01f);
    const struct {
        const char* name;
        float threshold;
        bool breaks;
    } cases[] = {
        {"exactly at the threshold", dry.fastest, false},
        {"just above it", dry.fastest - 0.05f, true},
        {"just below it", dry.fastest + 0.05f, false},
    };
    for (const auto& c : cases) {
        const SmashRun run = Smash(HeldState::Held, c.threshold, 7.0f);
        if (!c.breaks) {
            EXPECT_EQ(run.fastest, dry.fastest) << c.name << ": the same run";
        }
        EXPECT_EQ(run.deaths.size(), c.breaks ? 2u : 0u) << c.name;
        EXPECT_EQ(run.attachedAfter < 12, c.breaks) << c.name << ": the smashing part lets go of its power";
    }
}

TEST_F(DraggableProfileTest, AfterASmashTheOtherPartsOfTheDeadHeldPuppetStillSmash) {
    Weightless();
    BuiltPuppet a = MakePuppet("A", Vec3(0.0f));
    BuiltPuppet b = MakePuppet("B", {0.7f, 0.0f, 0.0f});
    BuiltPuppet c = MakePuppet("C", {0.0f, 0.0f, 6.0f});
    BuiltPuppet d = MakePuppet("D", {0.0f, 0.0f, 12.0f});
    GameObject& hatC = PutOnAHat(c);
    GameObject& hatD = PutOnAHat(d);
    Step();
    a.Part("pelvis")->Attach();
    Launch(a, {9.0f, 0.0f, 0.0f});
    Run(0.3f);
    ASSERT_EQ(Deaths(), (Lines{"BrokeARagDoll(B)", "BrokeARagDoll(A)"}));
    DraggableProfile *still = nullptr, *spent = nullptr;
    for (DraggableProfile* part : a.parts) (part->IsAttached() ? still : spent) = part;
    ASSERT_TRUE(still && spent);

    // Each thrown on its own at another standing puppet's hat, which is its
    // head's as much as the head's own collider.
    for (const auto& [part, hat] : {std::pair{still, &hatC}, std::pair{spent, &hatD}}) {
        Rigidbody& body = *part->GetMyRigidBody();
        body.SetPosition(hat->GetTransform().GetPosition() + Vec3(-0.6f, 0.0f, 0.0f));
        body.SetVelocity({9.0f, 0.0f, 0.0f});
        body.SetAngularVelocity(Vec3(0.0f));
    }
    Run(0.3f);
    EXPECT_EQ(Deaths(), (Lines{"BrokeARagDoll(B)", "BrokeARagDoll(A)", "BrokeARagDoll(C)"}));
}

TEST_F(DraggableProfileTest, AHeldPuppetsOwnLimbsNeverSmashIt) {
    // The held layer meets itself (two held puppets collide), so a held
    // puppet's own parts touch each other too.
    const int held = Layers::NameToLayer(DraggableProfile::HeldLayerName);
    ASSERT_TRUE(World().GetSettings().GetLayerCollision(held, held));
    Weightless();
    PuppetOptions options;
    options.facing = 90.0f;
    BuiltPuppet a = MakePuppet("A", Vec3(0.0f), options);
    Step();
    a.Part("pelvis")->Attach();
    float first = 0.0f, fastest = 0.0f;
    for (DraggableProfile* part : a.parts) {
        auto& probe = part->GetGameObject().AddComponent<ContactSpeedProbe>();
        probe.other = a.handler;
        probe.first = &first;
        probe.fastest = &fastest;
    }
    // The right forearm swung hard across the body.
    Body(a, "lowerArmRight").SetVelocity({0.0f, 0.0f, 12.0f});
    Body(a, "upperArmRight").SetVelocity({0.0f, 0.0f, 6.0f});
    Run(0.5f);
    EXPECT_GT(fastest, 6.0f) << "its parts met faster than their threshold";
    EXPECT_TRUE(Deaths().empty());
}

// A limp puppet thrown at a static damager, in a fresh engine each time.
struct DamagerRun {
    bool killed = false;
    float first = 0;      // the speed the first part to touch reported to the damager
    float firstBody = 0;  // its body's speed at that moment
    float fastest = 0;    // the fastest speed any part reported
};

class DamagerContactTest : public DraggableProfileTest {
protected:
    DamagerRun Throw(float velocityValue, float speed) {
        Engine local;
        UseProjectPhysics();
        Weightless();
        sent.clear();
        BuiltPuppet a = MakePuppet("A", Vec3(0.0f));
        GameObject& saw = StaticBox({1.0f, 1.0f, 0.0f}, {0.2f, 3.0f, 3.0f}, "Saw");
        auto& damager = saw.AddComponent<SpeedDamager>();
        damager.velocityValue = velocityValue;
        Step();
        a.Part("head")->Attach();
        Launch(a, {speed, 0.0f, 0.0f});
        Run(0.4f);
        DamagerRun run;
        run.killed = a.handler->IsKilled();
        EXPECT_FALSE(damager.reported.empty());
        if (damager.reported.empty()) return run;
        run.first = damager.reported.front();
        run.firstBody = damager.bodyNow.front();
        for (float s : damager.reported) run.fastest = std::max(run.fastest, s);
        return run;
    }
};

TEST_F(DamagerContactTest, APartHitsADamagerWithTheSpeedItHadBeforeTheImpact) {
    const DamagerRun dry = Throw(1e9f, 7.0f);
    ASSERT_FALSE(dry.killed);
    EXPECT_NEAR(dry.first, 7.0f, 0.01f);
    EXPECT_LT(dry.firstBody, dry.first - 1.0f) << "the body itself was already slowed by the impact";
    const struct {
        const char* name;
        float velocityValue;
        bool killed;
    } cases[] = {
        {"exactly at the damager's speed", dry.fastest, false},
        {"just above it", dry.fastest - 0.05f, true},
        {"well above it", 3.0f, true},
        {"below it", dry.fastest + 0.05f, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Throw(c.velocityValue, 7.0f).killed, c.killed) << c.name;
}

TEST_F(DraggableProfileTest, ATriggerVolumeIsAskedToKillAndToBreak) {
    Ground();
    BuiltPuppet a = MakePuppet("A", {0.0f, 1.0f, 0.0f});
    GameObject& zone = StaticBox({0.0f, 0.5f, 0.0f}, {2.0f, 0.2f, 2.0f}, "Zone");
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    auto& damager = zone.AddComponent<SpeedDamager>();
    auto& breakable = zone.AddComponent<CountingBreakable>();
    Step();
    a.Part("head")->Attach();
    Run(1.5f);
    EXPECT_FALSE(damager.reported.empty());
    EXPECT_EQ(breakable.breaks, static_cast<int>(damager.reported.size())) << "both asked on each entry";
    EXPECT_TRUE(a.handler->IsKilled());
    EXPECT_EQ(Count("BrokeARagDoll(A)"), 1);
}

TEST_F(DraggableProfileTest, ABlastOverManyPartsBreaksThePuppetOnce) {
    Ground();
    BuiltPuppet a = MakePuppet("A", Vec3(0.0f));
    GameObject& bomb = GameObject::Create("Bomb");
    bomb.GetTransform().SetPosition({0.3f, 1.0f, 0.0f});
    Run(0.3f);
    sent.clear();

    // What an explosive does: every explodeable in its sphere not yet set off.
    std::set<DraggableProfile*> swept;
    for (Collider* c : Physics::OverlapSphere(bomb.GetTransform().GetPosition(), 1.0f)) {
        Rigidbody* body = c->GetAttachedRigidbody();
        IExplodeable* e = body ? body->GetGameObject().GetComponent<IExplodeable>() : nullptr;
        if (!e || e->IsExploded()) continue;
        e->Explode(&bomb.GetTransform());
        swept.insert(dynamic_cast<DraggableProfile*>(e));
    }
    EXPECT_GE(swept.size(), 10u);
    EXPECT_EQ(Deaths(), (Lines{"BrokeARagDoll(A)"}));
    for (DraggableProfile* part : a.parts) EXPECT_EQ(part->IsExploded(), swept.count(part) == 1);
}

TEST_F(DraggableProfileTest, TouchingAPropFiresThePuppetsPropEventsOncePerContact) {
    Ground();
    BuiltPuppet a = MakePuppet("A", Vec3(0.0f));
    NoteTaker::Bind(a.handler->OnCollisionWithPropEnter, "prop enter");
    NoteTaker::Bind(a.handler->OnCollisionWithPropExit, "prop exit");
    GameObject& crate = GameObject::Create("Crate");
    crate.GetTransform().SetPosition({0.05f, 2.4f, 0.0f});
    crate.AddComponent<BoxCollider>().size = Vec3(0.3f);
    crate.AddComponent<Rigidbody>().mass = 2.0f;
    auto& prop = crate.AddComponent<CountingProp>();
    Run(3.0f);
    EXPECT_GE(prop.enters, 1);
    EXPECT_EQ(Count("Note(prop enter)"), prop.enters);
    EXPECT_GE(prop.exits, 1);
    EXPECT_EQ(Count("Note(prop exit)"), prop.exits);
    EXPECT_TRUE(Deaths().empty());
}

TEST_F(DraggableProfileTest, APartWithoutAPuppetRefusesTheWebAndTheMarkerFollowsTheRope) {
    BuiltPuppet a = MakePuppet("A", Vec3(0.0f));
    GameObject& loose = GameObject::Create("Loose");
    loose.AddComponent<BoxCollider>();
    loose.AddComponent<Rigidbody>();
    LogCapture log;
    DraggableProfile& orphan = loose.AddComponent<DraggableProfile>();
    Step();
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Loose': DraggableProfile.puppetHandler is not set"), 1) << log.All();
    sent.clear();
    EXPECT_EQ(orphan.Attach(), nullptr);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(orphan.GetMyDragAxis(), Enums::DragAxis::All);

    DraggableProfile& hand = *a.Part("lowerArmRight");
    GameObject& marker = GameObject::Create("Marker", &hand.GetTransform());
    marker.SetActive(false);
    GrabbingVisual& visual = hand.GetGameObject().AddComponent<GrabbingVisual>();
    visual.grabVisual.Reset(&marker);
    hand.grabbingVisual.Reset(&visual);
    hand.ShowAttachedRope(true, RopeType::SpiderWeb);
    EXPECT_TRUE(marker.IsActiveSelf());
    hand.ShowAttachedRope(false, RopeType::WhipMark);
    EXPECT_FALSE(marker.IsActiveSelf());
    a.Part("head")->ShowAttachedRope(true, RopeType::SpiderWeb); // no marker: nothing happens

    // Without a marker of its own, the visual's object is the marker.
    GameObject& ring = GameObject::Create("Ring", &a.Part("head")->GetTransform());
    GrabbingVisual& self = ring.AddComponent<GrabbingVisual>();
    a.Part("head")->grabbingVisual.Reset(&self);
    a.Part("head")->ShowAttachedRope(false, RopeType::SpiderWeb);
    EXPECT_FALSE(ring.IsActiveSelf());
    EXPECT_EQ(self.grabVisual.Get(), &ring);
    a.Part("head")->ShowAttachedRope(true, RopeType::SpiderWeb);
    EXPECT_TRUE(ring.IsActiveSelf());
}

} // namespace
} // namespace wf::test
