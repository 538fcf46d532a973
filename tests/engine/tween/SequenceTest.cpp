// Sequences: where each item starts and ends, ownership of the children,
// loops, and the building rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestUtil.h"
#include "engine/core/Log.h"

namespace wf::test {
namespace {

// When each part of a sequence started and ended, in game time.
struct Timeline {
    // Times are compared with exact equality on doubles. That works because the tests step in
    // frames of 0.125 s, which add up without rounding; a step such as 0.1 s would make the
    // expected lists fail.
    struct Event {
        std::string what;
        double at;
        friend bool operator==(const Event&, const Event&) = default;
    };
    const Engine& engine;
    std::vector<Event> events;
    // Stamps the game time of the frame being run, not the time the item was placed at. An item
    // due at 0 is therefore logged at 0.125, the first frame that can notice it, and time that
    // stands still under a scale of 0 gives no progress in the stamps either.
    void Mark(const char* what) { events.push_back({what, engine.GetTime().time}); }
};

// Lets gtest print a readable list such as "A ends@1" when two event lists differ.
std::ostream& operator<<(std::ostream& out, const Timeline::Event& e) { return out << e.what << "@" << e.at; }

// Makes a tween whose setter does nothing, so only its start and end marks matter. The log is held
// by reference and must outlive the tween; the two names are kept as bare pointers, which is fine
// for the string literals passed here.
Tween Part(Timeline& log, float duration, const char* start, const char* end) {
    return Tweens::Value(0.0f, 1.0f, duration, [](float) {})
        .OnStart([&log, start] { log.Mark(start); })
        .OnComplete([&log, end] { log.Mark(end); });
}

// Append places an item at the current end, while Join places it at the start of the item placed
// before it. A takes 0 to 1, the interval 1 to 1.5, B 1.5 to 2.5, and C shares B's start and runs
// 1.5 to 2.
TEST_F(TweenTest, AppendJoinAndIntervalPlaceEachPart) {
    Timeline log{engine, {}};
    Sequence s = Tweens::MakeSequence()
                     .Append(Part(log, 1.0f, "A starts", "A ends"))
                     .AppendInterval(0.5f)
                     .Append(Part(log, 1.0f, "B starts", "B ends"))
                     .Join(Part(log, 0.5f, "C starts", "C ends"))
                     .AppendCallback([&log] { log.Mark("callback"); })
                     .OnComplete([&log] { log.Mark("sequence ends"); });
    // 1 + 0.5 + 1. C adds nothing, since it ends at 2.0 while B still runs.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    // Runs 5 s, twice the length, so that an item firing again after the end would show up as an
    // extra event.
    Frames(40, 0.125f);
    // Order counts as well as time: on the frame at 2.5 s B must end before the callback placed
    // after it, and the sequence reports its own end last.
    const std::vector<Timeline::Event> expected = {
        {"A starts", 0.125}, // its first frame
        {"A ends", 1.0},
        {"B starts", 1.5},
        {"C starts", 1.5},
        {"C ends", 2.0},
        {"B ends", 2.5},
        {"callback", 2.5},
        {"sequence ends", 2.5},
    };
    EXPECT_EQ(log.events, expected);
    EXPECT_FALSE(s.IsActive());
}

// Both moves drive the same x, so a child that wrote outside its own slot would overwrite the
// other's value or the one set by hand.
TEST_F(TweenTest, SequenceItemsWriteOnlyWhileTheirTurnLasts) {
    Transform& box = NewTransform();
    Tweens::MakeSequence()
        .Append(Tweens::MoveX(box, 1.0f, 1.0f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .Append(Tweens::MoveX(box, 3.0f, 1.0f).SetEase(Ease::Linear));
    Frames(4, 0.125f);
    // 0.5 s into the first one-second move from 0 to 1.
    EXPECT_FLOAT_EQ(box.GetPosition().x, 0.5f);
    Frames(6, 0.125f); // 1.25 s: in the interval
    EXPECT_FLOAT_EQ(box.GetPosition().x, 1.0f);
    box.SetPosition({1.5f, 0, 0}); // the second move starts from here, at 1.5 s
    Frames(6, 0.125f);            // 2 s
    // Half way from 1.5 to 3: 1.5 + 1.5 * 0.5 = 2.25. Had the second move read its start when the
    // sequence was built, or kept the 1.0 where the first one ended, the value would differ.
    EXPECT_FLOAT_EQ(box.GetPosition().x, 2.25f);
    Frames(4, 0.125f);
    EXPECT_FLOAT_EQ(box.GetPosition().x, 3.0f);
}

// Insert takes an absolute time and leaves the other items where they are. Items may be added out
// of time order, as the callback at 0.25 is added after B at 1.5, and they still run in time
// order.
TEST_F(TweenTest, InsertPlacesAnItemAtItsOwnTime) {
    Timeline log{engine, {}};
    Sequence s = Tweens::MakeSequence()
                     .Append(Part(log, 1.0f, "A starts", "A ends"))
                     .Insert(1.5f, Part(log, 0.25f, "B starts", "B ends"))
                     .InsertCallback(0.25f, [&log] { log.Mark("early callback"); })
                     .Join(Part(log, 0.5f, "C starts", "C ends")); // with the last placed: at 0.25
    // The length is the latest end of the items, here B's 1.5 + 0.25, and not the sum of their
    // durations.
    EXPECT_FLOAT_EQ(s.Duration(), 1.75f);
    Frames(20, 0.125f);
    const std::vector<Timeline::Event> expected = {
        {"A starts", 0.125}, {"early callback", 0.25}, {"C starts", 0.25}, {"C ends", 0.75},
        {"A ends", 1.0},     {"B starts", 1.5},        {"B ends", 1.75},
    };
    EXPECT_EQ(log.events, expected);
}

// A child's delay is part of the room it takes: A fills 0 to 0.75, of which the first 0.25 is
// waiting, so B begins at 0.75. A's start mark comes when its delay is over, not when its slot
// opens.
TEST_F(TweenTest, ChildDelaysShiftThemWithinTheTimeline) {
    Timeline log{engine, {}};
    Sequence s = Tweens::MakeSequence()
                     .Append(Part(log, 0.5f, "A starts", "A ends").SetDelay(0.25f))
                     .Append(Part(log, 0.5f, "B starts", "B ends"));
    // 0.25 of delay + 0.5 + 0.5.
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    Frames(12, 0.125f);
    const std::vector<Timeline::Event> expected = {
        {"A starts", 0.25}, {"A ends", 0.75}, {"B starts", 0.75}, {"B ends", 1.25}};
    EXPECT_EQ(log.events, expected);
}

// One counter serves the child's completion, the callback and the sequence's completion, so a zero
// at the end shows that none of the three ran.
TEST_F(TweenTest, KillingASequenceKillsItsChildren) {
    Transform& box = NewTransform();
    int done = 0;
    Tween move = Tweens::Move(box, {4, 0, 0}, 1.0f).OnComplete([&] { ++done; });
    Sequence s = Tweens::MakeSequence()
                     .Append(move)
                     .AppendCallback([&] { ++done; })
                     .OnComplete([&] { ++done; });
    Frames(2);
    EXPECT_TRUE(move.IsActive());
    s.Kill();
    EXPECT_FALSE(s.IsActive());
    // The handle taken before the tween was appended still refers to it, so the child's own state
    // can be checked from outside the sequence.
    EXPECT_FALSE(move.IsActive());
    const Vec3 where = box.GetPosition();
    // 1.25 s more, enough for the one-second move to have finished had it gone on.
    Frames(10);
    EXPECT_EQ(box.GetPosition(), where);
    EXPECT_EQ(done, 0);
    // Neither the sequence nor its child stays behind in the manager.
    EXPECT_EQ(Manager().ActiveCount(), 0u);
}

TEST_F(TweenTest, SequenceDelayAndTimeSettingsRuleItsChildren) {
    Time::SetTimeScale(0);
    Timeline log{engine, {}};
    // The child's own SetUpdate is ignored: the sequence runs on game time.
    Tweens::MakeSequence()
        .Append(Part(log, 0.5f, "A starts", "A ends").SetUpdate(true))
        .SetDelay(0.25f);
    // 1.25 s of real time but none of game time. Neither the sequence's delay nor the unscaled
    // child may advance.
    Frames(10, 0.125f);
    EXPECT_TRUE(log.events.empty());
    Time::SetTimeScale(1);
    // Game time has stood at 0 until now, so the marks count from there: the delay ends at 0.25
    // and the half-second child at 0.75.
    Frames(6, 0.125f);
    const std::vector<Timeline::Event> expected = {{"A starts", 0.25}, {"A ends", 0.75}};
    EXPECT_EQ(log.events, expected);
}

TEST_F(TweenTest, RestartingSequenceReplaysItsItems) {
    float v = 0;
    int callbacks = 0, done = 0;
    Tweens::MakeSequence()
        .Append(Tweens::Value(0.0f, 1.0f, 0.5f, [&](float x) { v = x; }).SetEase(Ease::Linear))
        .AppendCallback([&] { ++callbacks; })
        .SetLoops(3)
        .OnComplete([&] { ++done; });
    // 0.25 s, half of the first cycle.
    Frames(2, 0.125f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    Frames(3, 0.125f); // 0.625 s: into the second cycle
    // The callback sits at the cycle's end, 0.5 s, and fires as the sequence crosses into the next
    // cycle. The value is then 0.125 / 0.5 = 0.25 of the way through the replayed item.
    EXPECT_EQ(callbacks, 1);
    EXPECT_FLOAT_EQ(v, 0.25f);
    Frames(7, 0.125f); // 1.5 s
    // Once for each of the three cycles, while OnComplete waits for the last one. The value stays
    // at 1 because the final cycle doesn't wrap back to 0.
    EXPECT_EQ(callbacks, 3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(v, 1.0f);
}

// On the way back the items run in reverse order, each from its end to its start, so a two-part
// path is retraced: Y is undone first, then X.
TEST_F(TweenTest, YoyoSequencePlaysBackToTheStart) {
    Transform& box = NewTransform();
    Tween s = Tweens::MakeSequence()
                  .Append(Tweens::MoveX(box, 2.0f, 0.5f).SetEase(Ease::Linear))
                  .Append(Tweens::MoveY(box, 2.0f, 0.5f).SetEase(Ease::Linear))
                  .SetLoops(2, LoopType::Yoyo);
    // 1 s, the end of the forward leg, with both half-second moves finished.
    Frames(8, 0.125f);
    EXPECT_EQ(box.GetPosition(), Vec3(2, 2, 0));
    Frames(2, 0.125f); // going back: Y first
    // 0.25 s into the return leg is half of the Y move undone, 2 to 1; X must not change until Y
    // is back at 0.
    EXPECT_FLOAT_EQ(box.GetPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(box.GetPosition().x, 2.0f);
    Frames(6, 0.125f);
    EXPECT_EQ(box.GetPosition(), Vec3(0, 0, 0));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceStopsWhenAChildsTargetIsDestroyed) {
    GameObject& box = engine.CreateObject("Box");
    int done = 0, callbacks = 0;
    Sequence s = Tweens::MakeSequence()
                     .Append(Tweens::Move(box.GetTransform(), {1, 0, 0}, 1.0f))
                     .AppendCallback([&] { ++callbacks; })
                     .OnComplete([&] { ++done; });
    Frames(2);
    engine.DestroyNow(box);
    // Takes the run to 1.5 s, past the callback's place at 1 s, so a sequence that merely skipped
    // its dead child would be caught by the callback count.
    Frames(10);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(TweenTest, KillByTargetReachesIntoSequences) {
    Transform& a = NewTransform("A");
    Transform& b = NewTransform("B");
    int done = 0;
    Sequence s = Tweens::MakeSequence()
                     .Append(Tweens::MoveX(a, 1.0f, 0.5f))
                     .Join(Tweens::MoveX(b, 1.0f, 0.5f))
                     .OnComplete([&] { ++done; });
    Frames(1);
    EXPECT_TRUE(Tweens::IsTweening(a));
    // The count covers the tween on the target and not the sequence that owns it, which keeps
    // running for the sake of the other child.
    EXPECT_EQ(Tweens::Kill(a), 1);
    EXPECT_TRUE(s.IsActive());
    const float aStopped = a.GetPosition().x;
    // 0.625 s in total, beyond the 0.5 s that both moves were given.
    Frames(4);
    EXPECT_EQ(a.GetPosition().x, aStopped);
    EXPECT_EQ(b.GetPosition().x, 1.0f);
    EXPECT_EQ(done, 1); // the rest of the sequence carried on
}

// Completing early plays out the rest of the timeline in order within the call: the callback at 1
// s fires, the move that never started writes its end value, and the sequence's own completion
// comes last.
TEST_F(TweenTest, CompletingASequenceRunsWhatItPasses) {
    Transform& box = NewTransform();
    std::vector<std::string> order;
    Sequence s = Tweens::MakeSequence()
                     .AppendInterval(1.0f)
                     .AppendCallback([&] { order.push_back("callback"); })
                     .Append(Tweens::Move(box, {0, 3, 0}, 1.0f))
                     .OnComplete([&] { order.push_back("complete"); });
    Frames(1);
    s.Complete();
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "complete"}));
    EXPECT_EQ(box.GetPosition(), Vec3(0, 3, 0));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequencesNest) {
    Timeline log{engine, {}};
    // The inner sequence is 0.5 s long and is appended at 0.5, so its times shift by that much:
    // its callback falls at 0.5 + 0.25 = 0.75 and its tween ends at 1.0, which is also the end of
    // the outer one.
    Sequence inner = Tweens::MakeSequence()
                         .AppendInterval(0.25f)
                         .AppendCallback([&log] { log.Mark("inner callback"); })
                         .Append(Part(log, 0.25f, "inner starts", "inner ends"));
    Tweens::MakeSequence()
        .Append(Part(log, 0.5f, "A starts", "A ends"))
        .Append(inner)
        .OnComplete([&log] { log.Mark("outer ends"); });
    Frames(10, 0.125f);
    const std::vector<Timeline::Event> expected = {
        {"A starts", 0.125},   {"A ends", 0.5},      {"inner callback", 0.75},
        {"inner starts", 0.75}, {"inner ends", 1.0}, {"outer ends", 1.0},
    };
    EXPECT_EQ(log.events, expected);
}

// A tween can belong to one sequence only, and a sequence takes items only until it first runs.
// Each refused call leaves the sequence as it was and logs a warning.
TEST_F(TweenTest, SequencesRefuseItemsOnceRunningOrTaken) {
    LogCapture logs;
    Tween loose = Tweens::Value(0.0f, 1.0f, 1.0f, [](float) {});
    Sequence first = Tweens::MakeSequence().Append(loose);
    Sequence second = Tweens::MakeSequence().Append(loose); // already taken
    EXPECT_FLOAT_EQ(second.Duration(), 0.0f);
    // One step is enough to count as running and close the sequence to new items.
    Frames(1);
    first.Append(Tweens::Value(0.0f, 1.0f, 1.0f, [](float) {})); // running
    first.AppendInterval(3);
    // Neither the one-second tween nor the 3 s interval was added.
    EXPECT_FLOAT_EQ(first.Duration(), 1.0f);
    // A call with no delay is over after one frame, so the handle given to Append below no longer
    // refers to a live tween.
    Tween done = Tweens::DelayedCall(0, [] {});
    Frames(1);
    Tweens::MakeSequence().Append(done); // already over
    // One for the taken tween, two for the running sequence and one for the finished tween.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "sequence"), 4);
}

TEST_F(TweenTest, PushThatRestartsNeverCompletesTheFirstPush) {
    // A shove: wait, move joined by an added rotation; pushing again kills
    // the running push, whose completion must never run.
    Transform& body = NewTransform();
    int completions = 0;
    Sequence push;
    auto pushObject = [&] {
        // On the first push the handle is still empty and Kill must do nothing. The kill has to
        // come before the assignment, which drops the only handle to the running push.
        push.Kill();
        push = Tweens::MakeSequence()
                   .AppendInterval(0.25f)
                   .Append(Tweens::LocalMove(body, {0, 0, 2}, 0.5f))
                   .Join(Tweens::Rotate(body, Vec3(0, 0, 45), 0.5f, RotateMode::WorldAxisAdd))
                   .OnComplete([&] { ++completions; });
    };
    pushObject();
    // 0.5 s: the wait of 0.25 s is over and the move is half done when the second push comes.
    Frames(4, 0.125f);
    pushObject();
    // The first push would have ended 0.25 s after the second began. At 0.375 s a surviving first
    // push would already have been counted.
    Frames(3, 0.125f);
    EXPECT_EQ(completions, 0);
    // 0.75 s since the second push, its full length: 0.25 of waiting and 0.5 of moving.
    Frames(3, 0.125f);
    EXPECT_EQ(completions, 1);
    // The target of the move is a position, not an offset, so a push that starts half way still
    // ends at 2.
    EXPECT_EQ(body.GetLocalPosition(), Vec3(0, 0, 2));
}

} // namespace
} // namespace wf::test
