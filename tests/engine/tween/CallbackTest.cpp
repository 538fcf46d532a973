// Callbacks that make and kill tweens while the pass is stepping them,
// including the tween that is running. ASan checks that nothing freed is
// touched; the values check that killed tweens stop at once.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "TweenTestUtil.h"
#include "engine/core/Assert.h"

namespace wf::test {
namespace {

TEST_F(TweenTest, UpdateCallbackKillsItsOwnTween) {
    int writes = 0, done = 0;
    // The handle is declared first and assigned afterwards, so the callback can capture it by
    // reference; it is filled in before the first frame steps the tween.
    Tween self;
    self = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float) { ++writes; })
               .OnUpdate([&] {
                   // The kill comes after the second write, so the other eight frames write
                   // nothing. A killed tween does not complete, which leaves done at 0.
                   if (writes == 2) self.Kill();
               })
               .OnComplete([&] { ++done; });
    Frames(10);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(self.IsActive());
}

TEST_F(TweenTest, SetterKillsItsOwnTweenAndCompletesAnother) {
    float a = 0, b = 0;
    Tween first, second;
    first = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) {
        a = v;
        // The setter kills the tween that is calling it, then goes on using its captures, so the
        // closure has to outlive the kill until the call returns.
        first.Kill();
        // Complete jumps the other tween to its end value, so b is 5 after 3 frames although the
        // tween lasts a second. It runs again on no later frame, as first is dead by then.
        second.Complete();
    });
    second = Tweens::Value(0.0f, 5.0f, 1.0f, [&](float v) { b = v; });
    Frames(3);
    EXPECT_GT(a, 0.0f);
    EXPECT_EQ(b, 5.0f);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
}

TEST_F(TweenTest, CompletionKillsATweenLaterInThePass) {
    float later = 0;
    int laterDone = 0;
    Tween victim;
    // Tweens step in the order they were made. The call is made before the victim, so in the
    // second frame, at 0.25 s, it fires before the victim's turn.
    Tweens::DelayedCall(0.25f, [&] { victim.Kill(); });
    victim = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { later = v; }).OnComplete([&] { ++laterDone; });
    Frames(1); // 0.125
    const float before = later;
    Frames(1); // the delayed call fires first and kills the victim before its step
    EXPECT_EQ(later, before);
    Frames(10);
    EXPECT_EQ(later, before);
    EXPECT_EQ(laterDone, 0);
}

TEST_F(TweenTest, CallbackKillsATweenAlreadySteppedThisFrame) {
    float early = 0;
    // The reverse of the test above: the victim is made first, so it has already stepped to 2 *
    // 0.125 = 0.25 when the call kills it.
    Tween victim = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { early = v; }).SetEase(Ease::Linear);
    Tweens::DelayedCall(0.25f, [&] { victim.Kill(); });
    Frames(2);
    EXPECT_FLOAT_EQ(early, 0.25f); // stepped in the frame it was killed, then no more
    Frames(4);
    EXPECT_FLOAT_EQ(early, 0.25f);
}

TEST_F(TweenTest, CallbacksMakeManyTweensWhileThePassRuns) {
    // Enough to grow the pool by several chunks and move the run list.
    std::vector<float> values(2000, -1);
    int made = 0;
    // The outer tween lasts 0.5 s, which is four steps of 0.125 s. Each step makes 500 tweens,
    // 2000 in all.
    Tweens::Value(0.0f, 1.0f, 0.5f, [&](float) {
        for (int i = 0; i < 500 && made < 2000; ++i, ++made) {
            // The slot is taken by value because made moves on. The vector has its full size from
            // the start and is never resized, so the pointers stay good.
            float* slot = &values[made];
            Tweens::Value(0.0f, 1.0f, 0.25f, [slot](float v) { *slot = v; }).SetEase(Ease::Linear);
        }
    });
    Frames(1);
    EXPECT_EQ(made, 500);
    EXPECT_EQ(values[0], -1); // first steps next frame
    // The last 500 are made in frame 4, first step in frame 5 and end in frame 6, so seven frames
    // in all are enough to finish and free everything.
    Frames(6);
    EXPECT_EQ(made, 2000);
    for (float v : values) EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(Manager().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillAllFromACallback) {
    int ticks = 0, done = 0;
    for (int i = 0; i < 5; ++i) Tweens::Value(0.0f, 1.0f, 1.0f, [&](float) { ++ticks; }).OnComplete([&] { ++done; });
    // The ten are the five tweens made before this call and the five made after it. The call has
    // already finished when its callback runs, so it is not counted.
    Tweens::DelayedCall(0.25f, [] { EXPECT_EQ(Tweens::KillAll(), 10); }); // itself is already over
    for (int i = 0; i < 5; ++i) Tweens::Value(0.0f, 1.0f, 1.0f, [&](float) { ++ticks; });
    Frames(2);
    const int before = ticks;
    // Frame 1 steps all ten. In frame 2 the first five step, then the call kills everything before
    // the last five get their turn: 10 + 5 = 15.
    EXPECT_EQ(before, 5 * 2 + 5 * 1);
    Frames(10);
    EXPECT_EQ(ticks, before);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, SequenceCallbackKillsItsSequence) {
    Transform& box = NewTransform();
    int done = 0;
    Sequence s;
    s = Tweens::MakeSequence()
            .Append(Tweens::MoveX(box, 1.0f, 0.25f))
            .AppendCallback([&] { s.Kill(); })
            .Append(Tweens::MoveY(box, 1.0f, 0.25f))
            .OnComplete([&] { ++done; });
    // The X move ends at 0.25 s and the callback follows it, so the Y move never starts and the
    // box stays at (1, 0, 0). Eight frames would be enough for the whole sequence to finish.
    Frames(8);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(box.GetPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, ChildCallbackKillsItsSequenceFromInsideAStep) {
    Transform& box = NewTransform();
    Sequence s;
    int writes = 0;
    s = Tweens::MakeSequence()
            .Append(Tweens::Value(0.0f, 1.0f, 1.0f, [&](float) {
                ++writes;
                // The kill arrives while the sequence is part way through its children. It must
                // notice this before going on to the joined move, which would otherwise write x in
                // the same step.
                s.Kill();
            }))
            .Join(Tweens::MoveX(box, 1.0f, 1.0f));
    Frames(4);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(box.GetPosition().x, 0.0f); // the joined move never ran
}

TEST_F(TweenTest, CompletionsChainNewTweens) {
    // A drift that starts the next drift when it arrives.
    Transform& bubble = NewTransform();
    int arrivals = 0;
    struct Drift {
        Transform* t;
        int* arrivals;
        void operator()() const {
            // The third arrival ends the chain. Before that, arrival 1 heads for (1, 1, 0) and
            // arrival 2 for (2, 1, 0), which is where the bubble rests.
            if (++*arrivals == 3) return;
            // The next tween gets its own copy of the callback, so it does not depend on the one
            // now running. The pointers inside refer to objects that outlive the chain.
            Drift next = *this;
            Tweens::LocalMove(*t, Vec3(float(*arrivals), 1, 0), 0.25f).SetDelay(0.125f).OnComplete(next);
        }
    };
    Tweens::LocalMove(bubble, {0, 1, 0}, 0.25f).OnComplete(Drift{&bubble, &arrivals});
    // The chain takes 0.25 + 2 * (0.125 + 0.25) = 1 s, or eight frames; the rest is slack that
    // would show a fourth arrival.
    Frames(20);
    EXPECT_EQ(arrivals, 3);
    EXPECT_EQ(bubble.GetLocalPosition(), Vec3(2, 1, 0));
}

TEST_F(TweenTest, CompletingByTargetFromACallbackThatCompletesMore) {
    Transform& a = NewTransform("A");
    Transform& b = NewTransform("B");
    std::vector<char> order;
    Tweens::Move(a, {1, 0, 0}, 1.0f).OnComplete([&] {
        order.push_back('a');
        // Killing with true completes the target's tweens, so this runs b's callback inside a's.
        // That one asks for a again, and a must already count as over, or the two would call each
        // other without end.
        Tweens::Kill(b, true);
    });
    Tweens::Move(b, {2, 0, 0}, 1.0f).OnComplete([&] {
        order.push_back('b');
        Tweens::Kill(a, true); // a is already over
    });
    Tweens::DelayedCall(0.125f, [&] { Tweens::Kill(a, true); });
    Frames(2);
    EXPECT_EQ(order, (std::vector<char>{'a', 'b'}));
    EXPECT_EQ(a.GetPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(b.GetPosition(), Vec3(2, 0, 0));
}

TEST_F(TweenTest, ACallbackThatReplacesItselfWhileRunningIsCaught) {
    // The handler throws so that the failed assertion leaves the tick as an exception the test can
    // catch. It is global, so the previous one has to be put back before the test ends.
    const AssertHandler previous = SetAssertHandler([](const char*, const std::string& message, const char*, int) {
        throw std::logic_error(message);
    });
    Tween t;
    // Replacing the callback from inside its own call would destroy the closure while its code is
    // still running, so it must assert.
    t = Tweens::Value(0.0f, 1.0f, 1.0f, [](float) {}).OnUpdate([&] { t.OnUpdate([] {}); });
    EXPECT_THROW(engine.Tick(0.125f), std::logic_error);
    SetAssertHandler(previous);
    // Replacing another callback, or its own from outside, is fine.
    t.OnComplete([] {});
    t.Kill();
}

} // namespace
} // namespace wf::test
