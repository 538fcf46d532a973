// Animation events: each fires once per pass of its time, again on every
// loop, on every component of the object that has the operation, with its
// argument fitted to the operation; events nobody can take are logged once.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "tests/engine/animation/AnimationTestUtil.h"

namespace wf {

// Writes down each call it gets, with the frame it came in.
class EventRecorder : public Component {
public:
    // Entries read like "Count(3)@5", in the order the calls came, so a single comparison checks
    // order, argument and frame together.
    std::vector<std::string> calls;

    void Ping() { calls.push_back("Ping@" + Frame()); }
    void Count(int n) { calls.push_back("Count(" + std::to_string(n) + ")@" + Frame()); }
    // std::to_string prints a float with six decimals, which is why the expected text is
    // "Scale(2.000000)" for an argument of 2.
    void Scale(float s) { calls.push_back("Scale(" + std::to_string(s) + ")@" + Frame()); }
    void Say(std::string_view text) { calls.push_back("Say(" + std::string(text) + ")@" + Frame()); }

private:
    // Reads the frame number from the current engine, so an Engine must be alive whenever an
    // operation is called.
    static std::string Frame() { return std::to_string(Engine::Current().GetTime().frameCount); }
};

// The names given here are what a clip event's "function" is matched against. "Vanish" is left out
// of them, and the test of unclaimed events depends on that.
WF_COMPONENT(wf::EventRecorder) {
    t.Method("Ping", &wf::EventRecorder::Ping);
    t.Method("Count", &wf::EventRecorder::Count);
    t.Method("Scale", &wf::EventRecorder::Scale);
    t.Method("Say", &wf::EventRecorder::Say);
}

namespace {

class AnimationEventTest : public ::testing::Test {
protected:
    // The clips are written before the controller that names them, and the controller before it is
    // loaded, because loading resolves the clip names. Beat is the first state and starts by
    // itself; Once and Odd need a Play.
    void SetUp() override {
        assets.Write("Test/Beat", R"({"type": "AnimationClip", "fields": {"length": 1, "loop": true,
            "events": [{"time": 0, "function": "Ping"}, {"time": 0.5, "function": "Count", "argument": 3},
                       {"time": 0.75, "function": "Scale", "argument": 2}]}})");
        assets.Write("Test/Once", R"({"type": "AnimationClip", "fields": {"length": 0.5,
            "events": [{"time": 0.25, "function": "Say", "argument": "hi"}, {"time": 0.5, "function": "Count"}]}})");
        assets.Write("Test/Odd", R"({"type": "AnimationClip", "fields": {"length": 0.5, "loop": true,
            "events": [{"time": 0.1, "function": "Vanish"}, {"time": 0.2, "function": "Count", "argument": "three"}]}})");
        assets.Write("Test/Beats", R"({"type": "AnimatorController", "fields": {"layers": [{"name": "Base",
            "states": [{"name": "Beat", "clip": "Test/Beat"}, {"name": "Once", "clip": "Test/Once"},
                       {"name": "Odd", "clip": "Test/Odd"}]}]}})");
        GameObject& o = GameObject::Create("Cannon");
        animator = &o.AddComponent<Animator>();
        animator->controller = AssetRef<AnimatorController>("Test/Beats", LoadOrFail<AnimatorController>("Test/Beats"));
        // Two recorders on one object show whether an event reaches both or stops at the first.
        recorder = &o.AddComponent<EventRecorder>();
        second = &o.AddComponent<EventRecorder>();
    }
    void Run(int frames) {
        // An eighth of a second is exact in binary, so eight steps add up to exactly 1 s and
        // events on a frame boundary land on a predictable frame.
        for (int i = 0; i < frames; ++i) engine.Tick(0.125f);
    }

    LogCapture log;
    TempAssetRoot assets;
    // Declared after the log and the assets, so it is destroyed before them. The pointers below do
    // not own what they point to.
    Engine engine;
    Animator* animator = nullptr;
    EventRecorder* recorder = nullptr;
    EventRecorder* second = nullptr;
};

TEST_F(AnimationEventTest, EachEventFiresOncePerPassAndAgainOnTheNextLoop) {
    // Frame 1 shows time 0; each later frame adds 0.125 s: frame 5 reaches
    // 0.5 s, frame 7 0.75 s, frame 9 the end of the first loop.
    Run(17);
    const std::vector<std::string> expected = {
        "Ping@1", "Count(3)@5", "Scale(2.000000)@7", "Ping@9", "Count(3)@13", "Scale(2.000000)@15", "Ping@17"};
    EXPECT_EQ(recorder->calls, expected);
    EXPECT_EQ(second->calls, expected) << "every component with the operation gets the call";
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.All();
}

TEST_F(AnimationEventTest, AFrameSpanningSeveralLoopsFiresEachPass) {
    Run(1);
    // Drops the Ping of frame 1, leaving just the calls of the long frame.
    recorder->calls.clear();
    // The frame goes from 0 to 3 s: 24 * 0.125. Time 0 was already fired and is not repeated,
    // while the end at 3 s is included, so each pass gives Count, Scale and then the Ping of the
    // loop that follows.
    animator->speed = 24; // 3 s of clip in the next frame: three more loops
    Run(1);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Count(3)@2", "Scale(2.000000)@2", "Ping@2", "Count(3)@2",
                                                          "Scale(2.000000)@2", "Ping@2", "Count(3)@2",
                                                          "Scale(2.000000)@2", "Ping@2"}));
}

TEST_F(AnimationEventTest, AClipPlayedOnceFiresItsEventsOnceAndNotAfterTheEnd) {
    // Called before the first frame, so Beat does not get to fire its Ping at time 0.
    animator->Play("Once");
    // Twelve frames reach 1.375 s, well past the 0.5 s length. Say at 0.25 s falls on frame 3, and
    // Count, exactly at the end, still fires on frame 5.
    Run(12);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Say(hi)@3", "Count(0)@5"}))
        << "an event without an argument gives a taking operation its zero";
}

TEST_F(AnimationEventTest, EventsNobodyCanTakeAreLoggedOnce) {
    animator->Play("Odd");
    // The last frame is at 1.875 s, so both event times are passed four times.
    Run(16); // four loops
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Vanish\""), 1) << log.All();
    // The operation exists but the text "three" does not fit its int, so the call is dropped. Two
    // recorders over four passes still give one warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "EventRecorder.Count"), 1) << log.All();
    EXPECT_TRUE(log.Contains("Animator on \"Cannon\"")) << log.All();
}

} // namespace
} // namespace wf
