// Designer-bound events: calls in order, targets that are gone, empty events,
// and the faults level data can hold.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/ReadContext.h"
#include "tests/engine/reflect/ReflectTestTypes.h"

namespace wf::test {
namespace {

using nlohmann::json;

// Two objects, each with a Recorder that adds a line to one shared list when it is called. The
// tests build an event from JSON or from code, invoke it and compare that list, which shows both
// which calls ran and in what order.
class DesignerEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is static and outlives the fixture, so lines from an earlier test would
        // otherwise turn up in this one.
        Recorder::Calls().clear();
        // One-letter ids, which become the prefix of each recorded line, as in "a.Ping".
        a.id.assign(1, 'a');
        b.id.assign(1, 'b');
        resolver.objects = {{"A", &objectA}, {"B", &objectB}};
    }

    // Reads the event as if it were the field onUse of a Gadget. The location and the pushed field
    // must be in place before the read, because they form the start of each message: Level.json:
    // Root: component Gadget: field "onUse[0]".
    std::vector<std::string> Read(DesignerEvent& event, const json& value) {
        std::vector<std::string> errors;
        ReadContext ctx(errors, &resolver);
        ctx.SetLocation([] { return std::string("Level.json: Root: component Gadget"); });
        ctx.PushField("onUse");
        DesignerEvent::Read(value, event, ctx);
        return errors;
    }

    // Declared first because the members below are created from it in declaration order, and
    // destroyed last for the same reason.
    Engine engine;
    GameObject& objectA = engine.CreateObject("A");
    GameObject& objectB = engine.CreateObject("B");
    Recorder& a = objectA.AddComponent<Recorder>();
    Recorder& b = objectB.AddComponent<Recorder>();
    TableResolver resolver;
};

TEST_F(DesignerEventTest, CallsRunInOrderWithTheirArguments) {
    DesignerEvent event;
    // The method's parameter decides how "arg" is read: 2 becomes the float 2.0 for Scale, "hi"
    // stays text for Say, and "B" is a path to an object for Meet. The last call names no
    // component, so it goes to the object itself.
    const auto errors = Read(event, json::parse(R"([
        {"target": "B", "component": "Recorder", "method": "Ping"},
        {"target": "A", "component": "Recorder", "method": "Count", "arg": 3},
        {"target": "A", "component": "Recorder", "method": "Scale", "arg": 2},
        {"target": "B", "component": "Recorder", "method": "Say", "arg": "hi"},
        {"target": "B", "component": "Recorder", "method": "Toggle", "arg": true},
        {"target": "A", "component": "Recorder", "method": "Meet", "arg": "B"},
        {"target": "B", "method": "SetActive", "arg": false}
    ])"));
    ASSERT_TRUE(errors.empty()) << errors[0];
    ASSERT_TRUE(event.HasCalls());
    event.Invoke();
    EXPECT_EQ(Recorder::Calls(), (std::vector<std::string>{"b.Ping", "a.Count(3)", "a.Scale(2.000000)", "b.Say(hi)",
                                                            "b.Toggle(true)", "a.Meet(b)"}));
    // SetActive belongs to the object, not to a Recorder, and leaves no line in the list, so its
    // effect is checked directly.
    EXPECT_FALSE(objectB.IsActiveSelf());
}

TEST_F(DesignerEventTest, ACallWhoseTargetIsGoneIsSkipped) {
    DesignerEvent event;
    ASSERT_TRUE(event.AddCall(a, "Ping"));
    ASSERT_TRUE(event.AddCall(b, "Ping"));
    ASSERT_TRUE(event.AddCall(a, "Meet", Ref<Object>(&b)));
    ASSERT_TRUE(event.AddCall(objectB, "SetActive", false));
    // Takes component b down with its object, so the fixture's references b and objectB must not
    // be used after this. Of the four calls, the second and fourth lose their target, while the
    // third loses only its argument.
    engine.DestroyNow(objectB);
    event.Invoke();
    // b's own call is skipped; a argument that is gone arrives as null.
    EXPECT_EQ(Recorder::Calls(), (std::vector<std::string>{"a.Ping", "a.Meet(null)"}));
}

TEST_F(DesignerEventTest, AnEmptyEventDoesNothing) {
    DesignerEvent event;
    EXPECT_FALSE(event.HasCalls());
    event.Invoke();
    // An empty list and null both read as an event without calls, and neither is an error.
    ASSERT_TRUE(Read(event, json::array()).empty());
    ASSERT_TRUE(Read(event, nullptr).empty());
    event.Invoke();
    EXPECT_FALSE(event.HasCalls());
    EXPECT_TRUE(Recorder::Calls().empty());
}

TEST_F(DesignerEventTest, CallsMayChangeTheEventTheyBelongTo) {
    // Clearing the event from one of its own calls does not cut the run short.
    DesignerEvent event;
    Clearer& clearer = objectA.AddComponent<Clearer>();
    clearer.event = &event;
    ASSERT_TRUE(event.AddCall(a, "Ping"));
    // Sits between the two pings, so the list is cleared while one call is still waiting to run.
    ASSERT_TRUE(event.AddCall(clearer, "ClearIt"));
    ASSERT_TRUE(event.AddCall(b, "Ping"));
    event.Invoke();
    EXPECT_FALSE(event.HasCalls());
    // The event is empty by now, so a second run must add nothing to the three lines of the first.
    event.Invoke();
    EXPECT_EQ(Recorder::Calls(), (std::vector<std::string>{"a.Ping", "clear", "b.Ping"}));
}

TEST_F(DesignerEventTest, FaultsInTheDataNameTheCall) {
    struct Case {
        json call;
        const char* message;
    };
    // Each call is read as the only item of a list, so its errors are placed at onUse[0], or at
    // onUse[0].arg when the argument is at fault.
    const Case cases[] = {
        {{{"target", "A"}, {"component", "Recorder"}, {"method", "Explode"}},
         "field \"onUse[0]\": Recorder has no operation \"Explode\""},
        {{{"target", "A"}, {"component", "Recorder"}, {"method", "Count"}}, "Recorder.Count needs an \"arg\" (int)"},
        {{{"target", "A"}, {"component", "Recorder"}, {"method", "Count"}, {"arg", "three"}},
         "field \"onUse[0].arg\": expected a whole number, got \"three\""},
        {{{"target", "A"}, {"component", "Recorder"}, {"method", "Ping"}, {"arg", 1}}, "Recorder.Ping takes no argument"},
        {{{"target", "C"}, {"component", "Recorder"}, {"method", "Ping"}}, "no object at path \"C\""},
        {{{"target", "A"}, {"component", "Gadget"}, {"method", "Ping"}}, "Gadget has no operation \"Ping\""},
        {{{"target", "A"}, {"component", "Blaster"}, {"method", "Ping"}}, "unknown component type \"Blaster\""},
        {{{"component", "Recorder"}, {"method", "Ping"}}, "a call needs a \"target\""},
        {{{"target", "A"}, {"component", "Recorder"}, {"method", "Meet"}, {"arg", "Nowhere"}},
         "field \"onUse[0].arg\": no object at path \"Nowhere\""},
        {{{"target", "A"}, {"methd", "Ping"}}, "a call has no \"methd\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call.dump());
        DesignerEvent event;
        // Gives the event a call to lose: if a failed read cleared it first, the count at the end
        // would be 0.
        ASSERT_TRUE(event.AddCall(b, "Ping"));
        const auto errors = Read(event, json::array({c.call}));
        // Only the first error is looked at, since one faulty call may give more than one.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        // The text stops right after [0] without a closing quote, so it fits both onUse[0] and
        // onUse[0].arg.
        EXPECT_EQ(errors[0].rfind("Level.json: Root: component Gadget: field \"onUse[0]", 0), 0u) << errors[0];
        // A faulty list leaves the event as it was.
        EXPECT_EQ(event.CallCount(), 1u);
    }
}

TEST_F(DesignerEventTest, CallsAddedFromCodeAreChecked) {
    LogCapture log;
    DesignerEvent event;
    // Three calls that must be refused: an unknown method, a missing argument, and a number where
    // text is needed. A refused call returns false and is not stored, so only Scale is left to
    // run.
    EXPECT_FALSE(event.AddCall(a, "Explode"));
    EXPECT_FALSE(event.AddCall(a, "Count"));
    EXPECT_FALSE(event.AddCall(a, "Say", 3));
    EXPECT_TRUE(event.AddCall(a, "Scale", 2)); // a whole number is a fine float
    // Exactly one message: the refusal must be logged, and logged once.
    EXPECT_EQ(log.Count(LogLevel::Error, "Recorder has no operation \"Explode\""), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Count takes one argument (int)"), 1);
    EXPECT_EQ(event.CallCount(), 1u);
    event.Invoke();
    EXPECT_EQ(Recorder::Calls(), (std::vector<std::string>{"a.Scale(2.000000)"}));
}

} // namespace
} // namespace wf::test
