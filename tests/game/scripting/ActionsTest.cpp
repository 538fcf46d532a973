// Triggers, actions and relays wired in level data, as a designer wires them.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/IDraggable.h"
#include "game/scripting/AnimationEventTrigger.h"
#include "game/scripting/LayerChangeAction.h"
#include "game/scripting/OnEnableDelayEvent.h"
#include "game/scripting/PositionalAction.h"
#include "game/scripting/RotationalAction.h"
#include "game/scripting/SimpleTrigger.h"
#include "game/scripting/TriggerAction.h"
#include "tests/game/scripting/ScriptingTestScene.h"

namespace wf::test {
namespace {

using Lines = std::vector<std::string>;

// Something the web could grab that is not a puppet: what a TriggerAction asks for.
class GrabbableBox : public Component, public IDraggable {
public:
    // The members are stubs, because DropThrough needs nothing from this class but the presence of
    // IDraggable on the falling body.
    Enums::DragAxis GetMyDragAxis() const override { return Enums::DragAxis::All; }
    Rigidbody* Attach() override { return nullptr; }
    void Release() override {}
    void ShowAttachedRope(bool, RopeType) override {}
    void OnPuppetCollisionEnter() override {}
    void OnPuppetCollisionExit() override {}
};

// A template that TriggerJson fills in. %TYPE% and %EVENT% stand inside quotes and take bare
// names, while %FLAG% takes a whole key and value pair. The zone is 1 high and centred on the
// origin, so it spans heights -0.5 to 0.5.
constexpr const char* TriggerLevel = R"({"name": "Set", "children": [
    {"name": "Notes", "components": [{"type": "NoteTaker"}]},
    {"name": "Zone", "transform": {"position": [0, 0, 0]}, "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 1, 2]}},
        {"type": "%TYPE%", "fields": {%FLAG%,
            "%EVENT%": [{"target": "Notes", "component": "NoteTaker", "method": "Note", "arg": "fired"}]}}]}]})";

// The lengths 6, 6 and 7 are those of the placeholders and must change with them. A placeholder
// missing from the template makes find return npos, and replace then throws std::out_of_range.
std::string TriggerJson(const std::string& type, const std::string& flag, const std::string& event) {
    std::string s = TriggerLevel;
    s.replace(s.find("%TYPE%"), 6, type);
    s.replace(s.find("%FLAG%"), 6, flag);
    s.replace(s.find("%EVENT%"), 7, event);
    return s;
}

class ActionsTest : public ScriptingScene {
protected:
    // Drops a box through the zone; a grabbable one carries an IDraggable.
    void DropThrough(bool grabbable) {
        // Starts at 1.5, well above the zone's top at 0.5, so the box enters by falling and does
        // not begin inside.
        GameObject& box = Crate({0, 1.5f, 0}, grabbable ? "Grabbable" : "Plain");
        if (grabbable) box.AddComponent<GrabbableBox>();
        Run(1.2f);
        Engine::Current().Destroy(box);
        // Gives the destruction a frame to take effect before a caller drops the next box.
        Step();
    }
};

// Pairs the flag with the notes expected once two grabbable boxes have fallen through: one note if
// the trigger works once, two if it is infinite.
struct TriggerCase {
    bool infinite;
    Lines afterTwoGrabbables;
};

// ActionsTest is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class TriggerActionTest : public ActionsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerActionTest, FiresOncePerQualifyingArrivalAndPerformActionAlwaysFires) {
    Level(TriggerJson("TriggerAction", GetParam().infinite ? R"("isInfinite": true)" : R"("isInfinite": false)",
                      "actionToPerform"));
    Step();
    // Drops whatever was recorded while the level started, so the checks below see the boxes'
    // effects alone.
    sent.clear();

    // The plain box goes first on purpose. If it used up a one-shot trigger, the grabbable boxes
    // after it would leave no note and the comparison below would fail.
    DropThrough(false);
    EXPECT_TRUE(sent.empty()) << "a body that cannot be grabbed neither fires nor uses the trigger up";

    DropThrough(true);
    DropThrough(true);
    EXPECT_EQ(sent, GetParam().afterTwoGrabbables);

    sent.clear();
    // In the one-shot case the trigger is already spent here, so two more notes show that a direct
    // call bypasses the flag.
    auto* action = GameObject::Find("Zone")->GetComponent<TriggerAction>();
    action->PerformAction();
    action->PerformAction();
    EXPECT_EQ(sent, (Lines{"Note(fired)", "Note(fired)"})) << "PerformAction ignores the once-flag";
}

INSTANTIATE_TEST_SUITE_P(Flags, TriggerActionTest,
                         ::testing::Values(TriggerCase{false, {"Note(fired)"}},
                                           TriggerCase{true, {"Note(fired)", "Note(fired)"}}));

// Plain boxes are enough here, since SimpleTrigger does not ask for an IDraggable. Neither the
// notes nor the log capture is cleared between drops, so the expected values are running totals:
// one after two drops, then two after re-arming and a third.
TEST_F(ActionsTest, ASimpleTriggerFiresForAnyBodyLogsAndCanBeRearmedFromLevelData) {
    GameObject& level = Level(TriggerJson("SimpleTrigger", R"("_isInfinite": false)", "_actionToTrigger"));
    Step();
    sent.clear();
    LogCapture log;

    DropThrough(false);
    DropThrough(false);
    EXPECT_EQ(sent, (Lines{"Note(fired)"}));
    // The count stays at one after two drops, so a spent trigger skips its log line as well as its
    // event.
    EXPECT_EQ(log.Count(LogLevel::Info, "On Trigger Enter"), 1);

    // A designer re-arms it from another event.
    DesignerEvent rearm;
    // Goes through a DesignerEvent and not a direct call, to prove that SetIsTriggered can be
    // reached by name with a bool argument. Passing false clears the flag that blocked the second
    // drop.
    ASSERT_TRUE(rearm.AddCall(Get<SimpleTrigger>(level, "Zone"), "SetIsTriggered", false));
    rearm.Invoke();
    DropThrough(false);
    EXPECT_EQ(sent, (Lines{"Note(fired)", "Note(fired)"}));
    EXPECT_EQ(log.Count(LogLevel::Info, "On Trigger Enter"), 2);
}

TEST_F(ActionsTest, PositionalActionMovesOnceUnlessInfiniteAndRotationalActionTurnsEveryTime) {
    GameObject& level = Level(R"({"name": "Set", "children": [
        {"name": "Door", "components": [{"type": "PositionalAction", "fields": {"targetPos": [2, 0, 0]}}]},
        {"name": "Lift", "components": [{"type": "PositionalAction", "fields": {"targetPos": [0, 3, 0], "infinite": true}}]},
        {"name": "Hatch", "components": [{"type": "RotationalAction", "fields": {"targetRotation": [0, 0, 90]}}]}]})");
    Step();
    Transform& door = At(level, "Door").GetTransform();
    Transform& lift = At(level, "Lift").GetTransform();
    Transform& hatch = At(level, "Hatch").GetTransform();

    Get<PositionalAction>(level, "Door").PerformAction();
    Get<PositionalAction>(level, "Lift").PerformAction();
    Get<RotationalAction>(level, "Hatch").PerformAction();
    // The level gives no duration, so the component's default applies. The checks fit one of about
    // 0.25 s: after 0.12 s the door would be at 0.12 / 0.25 * 2 = 0.96, within 0.1 of 1, and after
    // 0.26 s it has arrived.
    Run(0.12f);
    EXPECT_NEAR(door.GetLocalPosition().x, 1.0f, 0.1f) << "linear: half way at half time";
    Run(0.14f);
    EXPECT_NEAR(door.GetLocalPosition().x, 2.0f, 1e-4f);
    EXPECT_NEAR(lift.GetLocalPosition().y, 3.0f, 1e-4f);
    EXPECT_NEAR(hatch.GetLocalEulerAngles().z, 90.0f, 1e-2f);

    // Puts the three objects back at their start, so a second performance shows as movement and an
    // ignored one leaves an exact zero.
    door.SetLocalPosition(Vec3(0.0f));
    lift.SetLocalPosition(Vec3(0.0f));
    hatch.SetLocalEulerAngles(Vec3(0.0f));
    Get<PositionalAction>(level, "Door").PerformAction();
    Get<PositionalAction>(level, "Lift").PerformAction();
    // The hatch has no infinite flag in its data, yet it is expected to turn again.
    Get<RotationalAction>(level, "Hatch").PerformAction();
    Run(0.3f);
    EXPECT_EQ(door.GetLocalPosition(), Vec3(0.0f)) << "a second performance is ignored";
    EXPECT_NEAR(lift.GetLocalPosition().y, 3.0f, 1e-4f);
    EXPECT_NEAR(hatch.GetLocalEulerAngles().z, 90.0f, 1e-2f);
}

TEST_F(ActionsTest, LayerChangeActionMovesItselfAndTheListedObjectsButNotTheirChildren) {
    GameObject& level = Level(R"({"name": "Set", "children": [
        {"name": "Switch", "components": [{"type": "LayerChangeAction",
            "fields": {"layerToChangeTo": "Dead", "childObjects": ["Plank"]}}]},
        {"name": "Plank", "children": [{"name": "Nail"}]}]})");
    Step();
    const int dead = Layers::NameToLayer("Dead");
    // Guards the comparisons below: with an unknown layer name they would be made against a number
    // that is no layer.
    ASSERT_GE(dead, 0);
    Get<LayerChangeAction>(level, "Switch").PerformAction();
    // Switch is not in its own childObjects list, so this shows that the action changes its owner
    // as well.
    EXPECT_EQ(At(level, "Switch").GetLayer(), dead);
    EXPECT_EQ(At(level, "Plank").GetLayer(), dead);
    // Nail keeps layer 0 although its parent changed, so a child that should move has to be listed
    // itself.
    EXPECT_EQ(At(level, "Plank/Nail").GetLayer(), 0);
}

TEST_F(ActionsTest, AnimationEventsByIndexIgnoreAnIndexOutsideTheList) {
    GameObject& level = Level(R"({"name": "Set", "children": [
        {"name": "Notes", "components": [{"type": "NoteTaker"}]},
        {"name": "Rig", "components": [{"type": "AnimationEventTrigger", "fields": {"animationEvents": [
            [{"target": "Notes", "component": "NoteTaker", "method": "Note", "arg": "zero"}],
            [],
            [{"target": "Notes", "component": "NoteTaker", "method": "Note", "arg": "two"}]]}}]}]})");
    Step();
    auto& relay = Get<AnimationEventTrigger>(level, "Rig");
    LogCapture log;
    // The list has three entries. 2 and 0 leave notes in call order, 1 is valid but empty and so
    // stays silent, and 3 and -1 are outside, which accounts for the two warnings.
    for (int i : {2, 0, 1, 3, -1}) relay.InvokeAnimationEvent(i);
    EXPECT_EQ(sent, (Lines{"Note(two)", "Note(zero)"}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "AnimationEventTrigger has no event"), 2) << log.All();

    // Unlike invoking, asking for the event at index 3 of a three-entry list appends an empty one
    // and returns a reference to it, not to a copy.
    DesignerEvent& added = relay.GetAnimationEvent(3);
    EXPECT_EQ(relay.animationEvents.size(), 4u);
    EXPECT_EQ(&added, &relay.animationEvents.back());
    EXPECT_FALSE(added.HasCalls());
    // An index far past the end adds a single entry; the list is not padded out to 100.
    relay.RegisterAnimationEvent(99);
    EXPECT_EQ(relay.animationEvents.size(), 5u);
}

// The delay is 0.5 s throughout. Timer starts inactive, so nothing is pending until
// SetActive(true), and the waits of 0.4 s and then 0.2 s fall on either side of the moment it
// fires.
TEST_F(ActionsTest, ADelayedEventFiresAfterEachEnablingAndDiesWithItsObject) {
    GameObject& level = Level(R"({"name": "Set", "children": [
        {"name": "Notes", "components": [{"type": "NoteTaker"}]},
        {"name": "Timer", "active": false, "components": [{"type": "OnEnableDelayEvent", "fields": {
            "delayTimeForEventInvoke": 0.5,
            "onEnableDelayEvent": [{"target": "Notes", "component": "NoteTaker", "method": "Note", "arg": "late"}]}}]}]})");
    GameObject& timer = At(level, "Timer");
    Step();
    timer.SetActive(true);
    Run(0.4f);
    EXPECT_TRUE(sent.empty());
    Run(0.2f);
    EXPECT_EQ(sent, (Lines{"Note(late)"}));

    sent.clear();
    // A second call neither restarts nor replaces the first delay, so both notes arrive within the
    // 0.6 s.
    Get<OnEnableDelayEvent>(level, "Timer").InvokeWithDelay();
    Get<OnEnableDelayEvent>(level, "Timer").InvokeWithDelay();
    Run(0.6f);
    EXPECT_EQ(sent, (Lines{"Note(late)", "Note(late)"})) << "each call schedules one more";

    sent.clear();
    Get<OnEnableDelayEvent>(level, "Timer").InvokeWithDelay();
    // Stops at 0.2 s of the 0.5 s delay, so the event is still pending when the object is switched
    // off. The 1 s wait that follows would be long enough for it to fire.
    Run(0.2f);
    timer.SetActive(false);
    Run(1.0f);
    EXPECT_TRUE(sent.empty()) << "switched off before it fired: it never fires";

    // Enabling schedules a new event, which gives the destruction below something pending to
    // cancel.
    timer.SetActive(true);
    Run(0.2f);
    Engine::Current().Destroy(timer);
    Run(1.0f);
    EXPECT_TRUE(sent.empty()) << "destroyed before it fired: it never fires";
}

} // namespace
} // namespace wf::test

