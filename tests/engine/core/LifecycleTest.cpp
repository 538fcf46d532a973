/*
 * Pins down when lifecycle calls reach components, by building small scenes, ticking an engine by
 * hand and comparing the recorders' shared journal with an exact string. Awake and OnEnable run
 * inside the call that creates or activates an object, so they show up without a tick; Start and
 * the per-frame calls come with a later tick, and destruction waits for the end of one. The same
 * approach then covers component lookup, scaled and clamped time, memory given back in portions,
 * and per-frame hooks after components are removed.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Recorder.h"

namespace wf {
namespace {

using test::Journal;
using test::Recorder;

// Shorter than the 0.02 s fixed step, so a tick of this length may run no FixedUpdate. Tests that
// spell out FixedUpdate in the expected order tick by 0.02 s instead.
constexpr float Frame = 1.0f / 60;

TEST(Lifecycle, FrameOrderFromCreationToDestruction) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine engine;
    GameObject& a = GameObject::Create("A");
    a.AddComponent<Recorder>(j);
    EXPECT_EQ(j.Joined(), "A.Awake A.OnEnable");
    j.Clear();

    // 0.02 s frames: exactly one fixed step each.
    engine.Tick(0.02f);
    EXPECT_EQ(j.Joined(), "A.Start A.FixedUpdate A.Update A.LateUpdate");
    j.Clear();

    Destroy(a);
    EXPECT_TRUE(j.lines.empty()) << "destruction waits for the end of the frame";
    // The object still gets its whole frame, because the destroy is carried out after LateUpdate.
    engine.Tick(0.02f);
    EXPECT_EQ(j.Joined(), "A.FixedUpdate A.Update A.LateUpdate A.OnDisable A.OnDestroy");
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST(Lifecycle, DestroyTakesChildrenAndDisablesAllBeforeAnyDestroy) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine engine;
    GameObject& parent = GameObject::Create("P");
    GameObject& child = GameObject::Create("C", &parent.GetTransform());
    parent.AddComponent<Recorder>(j).recordPerFrame = false;
    child.AddComponent<Recorder>(j).recordPerFrame = false;
    Ref<GameObject> childRef(&child);
    engine.Tick(Frame);
    j.Clear();

    Destroy(parent);
    engine.Tick(Frame);
    EXPECT_EQ(j.Joined(), "P.OnDisable C.OnDisable P.OnDestroy C.OnDestroy");
    EXPECT_FALSE(childRef) << "a reference to a destroyed child reads as empty";
}

TEST(Lifecycle, InactiveObjectsWaitForActivation) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine engine;
    GameObject& parent = GameObject::Create("P");
    // The parent is switched off before the child exists, so the child is inactive through its
    // parent from the start and its Awake is held back.
    parent.SetActive(false);
    GameObject& child = GameObject::Create("C", &parent.GetTransform());
    child.AddComponent<Recorder>(j);
    EXPECT_FALSE(child.IsActiveInHierarchy());
    engine.Tick(Frame);
    EXPECT_TRUE(j.lines.empty());

    parent.SetActive(true);
    EXPECT_EQ(j.Joined(), "C.Awake C.OnEnable");
    j.Clear();
    engine.Tick(Frame);
    EXPECT_EQ(j.lines.front(), "C.Start");

    j.Clear();
    // No tick comes between these two calls and the check: switching an object off and on calls
    // its components at once.
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(j.Joined(), "C.OnDisable C.OnEnable") << "Awake and Start run once only";
}

TEST(Lifecycle, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine engine;
    GameObject& a = GameObject::Create("A");
    auto& r = a.AddComponent<Recorder>(j);
    // Awake and OnEnable have already run inside AddComponent, but Start has not. It stays pending
    // while the component is disabled and runs in the first tick after it is enabled again.
    r.SetEnabled(false);
    engine.Tick(Frame);
    EXPECT_EQ(j.Joined(), "A.Awake A.OnEnable A.OnDisable");
    j.Clear();
    r.SetEnabled(true);
    r.recordPerFrame = false;
    engine.Tick(Frame);
    EXPECT_EQ(j.Joined(), "A.OnEnable A.Start");
}

// Adds a Recorder to its object from Update once.
class Spawner : public Component {
public:
    explicit Spawner(Journal& j) : _j(j) {}
    void Update() override {
        // Without this guard the second tick of the test would make another "New", whose Awake and
        // OnEnable would add lines to the journal.
        if (_done) return;
        _done = true;
        GameObject::Create("New").AddComponent<Recorder>(_j);
    }

private:
    Journal& _j;
    bool _done = false;
};

TEST(Lifecycle, ComponentCreatedDuringUpdateStartsNextFrame) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine engine;
    // Spawner writes nothing itself, so every line in the journal comes from the object it makes.
    GameObject::Create("S").AddComponent<Spawner>(j);
    engine.Tick(0.02f);
    EXPECT_EQ(j.Joined(), "New.Awake New.OnEnable") << "no Update in the frame it was made";
    j.Clear();
    engine.Tick(0.02f);
    EXPECT_EQ(j.Joined(), "New.Start New.FixedUpdate New.Update New.LateUpdate");
}

TEST(Lifecycle, BuildScopeDefersAwakeAndAbortLeavesNothing) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine engine;
    {
        // While the scope is open, objects are created but their lifecycle calls wait. Closing it
        // runs them object by object, the parent's Awake and OnEnable before the child's.
        ObjectBuildScope build;
        GameObject& a = GameObject::Create("A");
        a.AddComponent<Recorder>(j);
        GameObject::Create("B", &a.GetTransform()).AddComponent<Recorder>(j);
        EXPECT_TRUE(j.lines.empty());
    }
    EXPECT_EQ(j.Joined(), "A.Awake A.OnEnable B.Awake B.OnEnable");
    j.Clear();

    // A and B from the first build are still alive, so the aborted build is measured against this
    // count and not against zero.
    const size_t before = engine.ObjectCount();
    {
        ObjectBuildScope build;
        GameObject& c = GameObject::Create("C");
        c.AddComponent<Recorder>(j);
        GameObject::Create("D", &c.GetTransform());
        build.Abort();
    }
    EXPECT_EQ(engine.ObjectCount(), before);
    EXPECT_TRUE(j.lines.empty()) << "an aborted build never ran any lifecycle call";
}

TEST(Lifecycle, DelayedDestroyUsesGameTime) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine engine;
    GameObject& a = GameObject::Create("A");
    a.AddComponent<Recorder>(j).recordPerFrame = false;
    Destroy(a, 1.0f);
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 100; ++i) engine.Tick(0.019f); // 0.95 s of game time
    EXPECT_EQ(engine.ObjectCount(), 1u);
    // Ten more ticks add 10 * 0.02 * 0.5 = 0.1 s, which takes game time from 0.95 to 1.05 s and
    // past the delay of 1 s.
    for (int i = 0; i < 10; ++i) engine.Tick(0.02f);
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST(Lifecycle, FixedStepsFollowScaledTime) {
    Engine engine;
    struct Counter : Component {
        int fixed = 0, frames = 0;
        void FixedUpdate() override { ++fixed; }
        void Update() override { ++frames; }
    };
    auto& c = GameObject::Create("A").AddComponent<Counter>();
    for (int i = 0; i < 90; ++i) engine.Tick(1.0f / 90);
    EXPECT_EQ(c.frames, 90);
    // Ninety ticks make 1 s, which holds 50 steps of 0.02 s. One step of slack allows for rounding
    // in the summed ticks.
    EXPECT_NEAR(c.fixed, 50, 1);
    Time::SetTimeScale(0.25f);
    c.fixed = 0;
    for (int i = 0; i < 90; ++i) engine.Tick(1.0f / 90);
    // A quarter of a second holds 12.5 steps, so time left over from the first run can decide
    // between 12 and 13.
    EXPECT_NEAR(c.fixed, 12, 1);
    Time::SetTimeScale(0);
    c.fixed = 0;
    for (int i = 0; i < 30; ++i) engine.Tick(1.0f / 30);
    EXPECT_EQ(c.fixed, 0);
    // Three runs of one real second each; the last counts in full although the time scale was
    // zero.
    EXPECT_NEAR(Time::UnscaledTime(), 3.0, 1e-4);
}

TEST(Lifecycle, MaximumDeltaClampsGameTimeOnly) {
    Engine engine;
    engine.Tick(2.0f);
    // The 2 s tick is cut to a third of a second for game time, so one long stall doesn't become
    // one huge step, while the unscaled delta keeps the full 2 s.
    EXPECT_NEAR(Time::DeltaTime(), 1.0f / 3, 1e-6);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 2.0f, 1e-6);
}

// Not derived from Component, so a lookup by this type has to go by what the component really is
// and not by its base class.
struct IGreeter {
    virtual ~IGreeter() = default;
    virtual std::string Greet() = 0;
};
struct Hello : Component, IGreeter {
    std::string Greet() override { return "hello"; }
};
struct Plain : Component {};

TEST(Lifecycle, GetComponentFindsTypesAndInterfaces) {
    Engine engine;
    GameObject& root = GameObject::Create("Root");
    GameObject& mid = GameObject::Create("Mid", &root.GetTransform());
    GameObject& leaf = GameObject::Create("Leaf", &mid.GetTransform());
    root.AddComponent<Plain>();
    auto& hello = leaf.AddComponent<Hello>();

    EXPECT_EQ(leaf.GetComponent<IGreeter>(), &hello);
    EXPECT_EQ(root.GetComponent<IGreeter>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<IGreeter>(), &hello);
    EXPECT_NE(leaf.GetComponentInParent<Plain>(), nullptr);
    // This also makes the leaf below it inactive in the hierarchy. The search in children then
    // passes over it unless the argument asks for inactive objects too.
    mid.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<IGreeter>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<IGreeter>(true), &hello);

    Ref<IGreeter> ref(&hello);
    EXPECT_EQ(ref->Greet(), "hello");
    // Destroys the component alone: the leaf stays and can still be asked, while the reference
    // held through the interface turns empty.
    Destroy(hello);
    engine.Tick(Frame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(leaf.GetComponent<IGreeter>(), nullptr);
}

// Counts as a Plain too, so one component can be the answer to lookups by two types.
struct Derived : Plain {};

// GetComponent keeps its answers: each must still follow the object's
// components as they are added, destroyed and freed.
TEST(Lifecycle, GetComponentFollowsAddsAndRemovals) {
    Engine engine;
    GameObject& go = GameObject::Create("Go");
    EXPECT_EQ(go.GetComponent<Plain>(), nullptr);
    auto& derived = go.AddComponent<Derived>();
    EXPECT_EQ(go.GetComponent<Plain>(), &derived) << "a miss kept before the add";
    EXPECT_EQ(go.GetComponent<Derived>(), &derived);
    EXPECT_EQ(go.GetComponent<IGreeter>(), nullptr);
    auto& hello = go.AddComponent<Hello>();
    EXPECT_EQ(go.GetComponent<Plain>(), &derived) << "the first in order stays the answer";
    EXPECT_EQ(go.GetComponent<IGreeter>(), &hello);
    // A lookup by the base type gives the first component in the order they were added, whatever
    // its class.
    EXPECT_EQ(go.GetComponent<Component>(), static_cast<Component*>(&derived));
    auto& plain = go.AddComponent<Plain>();
    // All of them, in order, from the kept first answer on.
    EXPECT_EQ(go.GetComponents<Plain>(), (std::vector<Plain*>{&derived, &plain}));
    EXPECT_EQ(go.GetComponents<IGreeter>(), (std::vector<IGreeter*>{&hello}));
    EXPECT_EQ(go.GetComponents<Component>().size(), 3u);

    Destroy(derived);
    EXPECT_EQ(go.GetComponent<Plain>(), &derived) << "there until the end of the frame";
    engine.Tick(Frame);
    EXPECT_EQ(go.GetComponent<Derived>(), nullptr);
    EXPECT_TRUE(go.GetComponents<Derived>().empty());
    EXPECT_EQ(go.GetComponents<Plain>(), (std::vector<Plain*>{&plain}));
    // With the first answer gone, the lookup must move on to the next Plain in order and not keep
    // the freed pointer.
    EXPECT_EQ(go.GetComponent<Plain>(), &plain);
    EXPECT_EQ(go.GetComponent<Component>(), static_cast<Component*>(&hello));
    Destroy(plain);
    Destroy(hello);
    engine.Tick(Frame);
    EXPECT_EQ(go.GetComponent<Plain>(), nullptr);
    EXPECT_EQ(go.GetComponent<IGreeter>(), nullptr);
    EXPECT_EQ(go.GetComponent<Component>(), nullptr);
    EXPECT_TRUE(go.GetComponents<Component>().empty());
    auto& again = go.AddComponent<Derived>();
    EXPECT_EQ(go.GetComponents<Plain>(), (std::vector<Plain*>{&again})) << "a miss kept before the add";
    EXPECT_EQ(go.GetComponent<Plain>(), &again);
}

// Destroying an object marks its components one by one before freeing them:
// an OnDestroy looking its neighbours up sees none already destroyed.
struct Prober : Component {
    // The result is written outside the component, which may already be freed when the test reads
    // it.
    Plain** seen = nullptr;
    void OnDestroy() override { *seen = GetGameObject().GetComponent<Plain>(); }
};

TEST(Lifecycle, GetComponentSkipsComponentsDestroyedEarlierInTheSameDestroy) {
    Engine engine;
    GameObject& go = GameObject::Create("Go");
    auto& plain = go.AddComponent<Plain>();
    // Starts out non-null, so a null at the end proves that OnDestroy ran and found nothing.
    Plain* seen = &plain;
    // Added after the Plain, so that its OnDestroy runs once the Plain is already marked as
    // destroyed.
    go.AddComponent<Prober>().seen = &seen;
    EXPECT_EQ(go.GetComponent<Plain>(), &plain); // the answer kept
    Destroy(go);
    engine.Tick(Frame);
    EXPECT_EQ(seen, nullptr);
}

// The plural, asked in an OnDestroy, skips what is destroyed already too,
// the kept first answer among them.
struct ManyProber : Component {
    std::vector<Plain*>* seen = nullptr;
    void OnDestroy() override { *seen = GetGameObject().GetComponents<Plain>(); }
};

TEST(Lifecycle, GetComponentsSkipsComponentsDestroyedEarlierInTheSameDestroy) {
    Engine engine;
    GameObject& go = GameObject::Create("Go");
    auto& first = go.AddComponent<Plain>();
    // Filled with the component that must be missing later, so a hook that never ran would fail
    // the comparison.
    std::vector<Plain*> seen{&first};
    go.AddComponent<ManyProber>().seen = &seen;
    auto& last = go.AddComponent<Plain>();
    EXPECT_EQ(go.GetComponents<Plain>(), (std::vector<Plain*>{&first, &last}));
    Destroy(go);
    engine.Tick(Frame);
    // Its OnDestroy comes after the first Plain's, before the last one's.
    EXPECT_EQ(seen, (std::vector<Plain*>{&last}));
}

TEST(Lifecycle, FindWithTagSeesOnlyActiveObjects) {
    Engine engine;
    GameObject& cam = GameObject::Create("Camera");
    cam.SetTag("MainCamera");
    EXPECT_EQ(GameObject::FindWithTag("MainCamera"), &cam);
    // The tag lookup follows deactivation at once, with no tick in between.
    cam.SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("MainCamera"), nullptr);
}

TEST(Lifecycle, EngineShutdownDisablesThenDestroysEverything) {
    Journal j;
    {
        Engine engine;
        GameObject::Create("A").AddComponent<Recorder>(j).recordPerFrame = false;
        GameObject::Create("B").AddComponent<Recorder>(j).recordPerFrame = false;
        // Drops the Awake and OnEnable lines. No tick follows, so shutdown is seen to call
        // OnDisable and OnDestroy even on components that never got their Start.
        j.Clear();
    }
    EXPECT_EQ(j.Joined(), "A.OnDisable B.OnDisable A.OnDestroy B.OnDestroy");
}

// Says when its memory is given back.
class Freed : public Component {
public:
    explicit Freed(Journal& j) : _j(j) {}
    ~Freed() override { _j.Add(_name + ".freed"); }
    // Keeps a copy of the name, so the destructor needn't ask for it while the object itself is
    // being freed.
    void Awake() override { _name = GetGameObject().GetName(); }

private:
    Journal& _j;
    std::string _name;
};

TEST(Lifecycle, ADestroyedTreeIsGoneAtOnceAndItsMemoryGivenBackOverTheNextFrames) {
    Journal j;
    Engine engine;
    GameObject& root = GameObject::Create("Root");
    root.AddComponent<Freed>(j);
    // With the root this makes FreedPerFrame + 5 objects: the first tick frees one frame's worth,
    // and the five left over go in the second.
    const size_t children = Engine::FreedPerFrame + 4;
    for (size_t i = 0; i < children; ++i)
        GameObject::Create("C" + std::to_string(i), &root.GetTransform()).AddComponent<Freed>(j);
    const Ref<GameObject> last(&root.GetTransform().GetChild(children - 1)->GetGameObject());
    Destroy(root);
    engine.Tick(Frame);
    // Gone for the game in the frame it went...
    EXPECT_EQ(engine.ObjectCount(), 0u);
    EXPECT_FALSE(last.Get());
    // ...its memory a frame's worth at a time, children before their parent.
    EXPECT_EQ(j.lines.size(), Engine::FreedPerFrame);
    EXPECT_EQ(engine.FreeingCount(), children + 1 - Engine::FreedPerFrame);
    engine.Tick(Frame);
    EXPECT_EQ(engine.FreeingCount(), 0u);
    ASSERT_EQ(j.lines.size(), children + 1);
    EXPECT_EQ(j.lines.back(), "Root.freed");
    // The engine's end frees what is still waiting.
    j.Clear();
    {
        Engine second;
        GameObject& a = GameObject::Create("A");
        // With A itself, 2 * FreedPerFrame + 1 objects are to be freed. One tick frees
        // FreedPerFrame of them, children first, so A is still waiting when the engine ends and
        // its line can come from nowhere but the shutdown.
        for (size_t i = 0; i < 2 * Engine::FreedPerFrame; ++i) GameObject::Create("B", &a.GetTransform());
        a.AddComponent<Freed>(j);
        Destroy(a);
        second.Tick(Frame);
        EXPECT_GT(second.FreeingCount(), 0u);
    }
    EXPECT_EQ(j.Joined(), "A.freed");
}

// Components with some per-frame hooks of their own, among ones with none.
class UpdateOnly : public Component {
public:
    explicit UpdateOnly(Journal& j) : _j(j) {}
    void Update() override { _j.Add(GetGameObject().GetName() + ".Update"); }

protected:
    Journal& _j;
};

// Its Update is inherited, its LateUpdate its own.
class LateToo : public UpdateOnly {
public:
    using UpdateOnly::UpdateOnly;
    void LateUpdate() override { _j.Add(GetGameObject().GetName() + ".LateUpdate"); }
};

// Overrides no hook, so it takes up a place among the components without ever adding a line.
class Idle : public Component {};

TEST(Lifecycle, PerFrameHooksReachEveryOverrideAcrossRemovals) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Engine engine;
    // Idle ones between, so that dropping them shifts every later entry of
    // the engine's table.
    std::vector<GameObject*> idle;
    for (int i = 0; i < 20; ++i) {
        idle.push_back(&GameObject::Create("I" + std::to_string(i)));
        idle.back()->AddComponent<Idle>();
        // Creation order sets the order within each phase: U comes after I5, L after I12 and R
        // after I19, hence U, L, R in the expected strings.
        if (i == 5) GameObject::Create("U").AddComponent<UpdateOnly>(j);
        if (i == 12) GameObject::Create("L").AddComponent<LateToo>(j);
    }
    GameObject::Create("R").AddComponent<Recorder>(j);
    j.Clear();
    engine.Tick(0.02f);
    EXPECT_EQ(j.Joined(), "R.Start R.FixedUpdate U.Update L.Update R.Update L.LateUpdate R.LateUpdate");
    j.Clear();
    engine.Tick(0.02f);
    EXPECT_EQ(j.Joined(), "R.FixedUpdate U.Update L.Update R.Update L.LateUpdate R.LateUpdate")
        << "a hook left as the base's is skipped, never one that does something";

    // Removes I0, I2 and so on up to I18, so the recording components move by different amounts.
    // Counting components from 0 in creation order, U goes from 6 to 3, L from 14 to 7 and R from
    // 22 to 12; a hook list still using the old positions would call the wrong component.
    for (size_t i = 0; i < idle.size(); i += 2) Destroy(*idle[i]);
    engine.Tick(0.02f);
    j.Clear();
    GameObject& later = GameObject::Create("N");
    later.AddComponent<Idle>();
    later.AddComponent<Recorder>(j);
    // Drops the Awake and OnEnable lines of N, which come from AddComponent and not from the ticks
    // under test.
    j.Clear();
    // The first of the two frames holds N.Start; the second shows the same order without it. N was
    // created last, so it comes last in each phase.
    for (int frame = 0; frame < 2; ++frame) engine.Tick(0.02f);
    EXPECT_EQ(j.Joined(), "N.Start R.FixedUpdate N.FixedUpdate U.Update L.Update R.Update N.Update L.LateUpdate "
                          "R.LateUpdate N.LateUpdate R.FixedUpdate N.FixedUpdate U.Update L.Update R.Update N.Update "
                          "L.LateUpdate R.LateUpdate N.LateUpdate")
        << "after the table closed up, each component's hooks are still its own";
}

} // namespace
} // namespace wf
