// Single tweens: values over time, delays, loops, time scales, kills, targets
// that die, delayed calls, and the pool behind the handles.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TweenTestUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace wf::test {
namespace {

// The first value is written at the end of the first frame, 2.5 at 0.25 s, and the start value
// itself isn't written. The last value and the completion come on the same frame.
TEST_F(TweenTest, ValueTweenWritesEveryStepAndEndsOnItsLastFrame) {
    std::vector<float> seen;
    int completed = 0;
    Tween t = Tweens::Value(0.0f, 10.0f, 1.0f, [&](float v) { seen.push_back(v); })
                  .SetEase(Ease::Linear)
                  .OnComplete([&] { ++completed; });
    EXPECT_TRUE(t.IsActive());
    Frames(3, 0.25f);
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 5.0f, 7.5f}));
    EXPECT_TRUE(t.IsActive());
    Frames(1, 0.25f);
    EXPECT_EQ(seen.back(), 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    // The finished tween must neither write nor complete again: four values in total and one
    // completion.
    Frames(4, 0.25f);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float v = -1;
    // No SetEase here, unlike most tests around it, which ask for Linear so that the expected
    // values are plain fractions of the time.
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; });
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.75f); // 1 - (1 - 0.5)^2
}

TEST_F(TweenTest, EndsOnTimeWhenFrameTimesDoNotSumExactly) {
    // 50 frames of 0.02f sum to a hair under 1.
    int completed = 0;
    // The end must be reached with a small tolerance: compared strictly against 1.0, the 50th
    // frame would fall just short and the call would slip to the 51st.
    Tweens::DelayedCall(1.0f, [&] { ++completed; });
    Frames(49, 0.02f);
    EXPECT_EQ(completed, 0);
    Frames(1, 0.02f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, AnHourLongTweenEndsOnItsFrameAndAnHourOfLoopsStaysInPhase) {
    // 324,000 frames of 1/90 s: a clock that lost precision as it grew
    // (a float summing 0.0111 s near 3,600 s rounds every step by about 1 %)
    // would end seconds early or late and drift the loop.
    constexpr float Frame = 1.0f / 90;
    // 3600 s at 90 frames a second.
    constexpr int HourFrames = 324000;
    int completed = 0;
    float hour = -1, loop = -1;
    Tweens::Value(0.0f, 3600.0f, 3600.0f, [&](float v) { hour = v; }).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
    });
    Tweens::Value(0.0f, 1.0f, 0.5f, [&](float v) { loop = v; }).SetEase(Ease::Linear).SetLoops(-1);
    // Stops one frame short, to catch a clock that runs fast, before the last step catches one
    // that runs slow.
    Frames(HourFrames - 1, Frame);
    EXPECT_EQ(completed, 0);
    // The tolerance is a little less than one frame of 0.0111 s, so being a single frame out is
    // enough to fail.
    EXPECT_NEAR(hour, 3600.0f - Frame, 0.01f);
    // 1/90f sums to a hair over a second per 90 frames: 3599.989 s here,
    // 0.489 s into a half-second cycle.
    EXPECT_NEAR(loop, (3600.0 - double(Frame)) * 2 - 7199, 1e-3);
    Frames(1, Frame);
    EXPECT_EQ(completed, 1);
    // Compared exactly: the last step writes the end value itself and not an interpolation that
    // comes close to it.
    EXPECT_EQ(hour, 3600.0f);
    // An hour holds 7,200 half-second cycles, so the loop has just begun another one and reads
    // near 0, not near 1.
    EXPECT_NEAR(loop, 0.0f, 1e-3);
}

// The getter must not be called for the start value until the delay has run out; otherwise a
// property moved meanwhile would jump back when the tween begins.
TEST_F(TweenTest, ReadsItsStartValueWhenTheDelayIsOver) {
    float x = 0;
    int writes = 0, starts = 0, updates = 0;
    Tween t = Tweens::To([&] { return x; },
                         [&](float v) {
                             x = v;
                             ++writes;
                         },
                         10.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetDelay(0.5f)
                  .OnStart([&] { ++starts; })
                  .OnUpdate([&] { ++updates; });
    // 0.25 s, half of the delay: no write yet.
    Frames(2, 0.125f);
    EXPECT_EQ(writes, 0);
    x = 4; // moved by someone else during the delay
    // Progress is 0 on this frame, so the write puts back the 4 just read and nothing jumps.
    Frames(2, 0.125f); // the delay ends at 0.5: start read, first write at 0
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(writes, 1);
    EXPECT_FLOAT_EQ(x, 4.0f);
    Frames(4, 0.125f); // half way
    // Half of the way from 4 to 10: 4 + 6 * 0.5. A start read at creation would have given 5.
    EXPECT_FLOAT_EQ(x, 7.0f);
    Frames(4, 0.125f);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(starts, 1);
    // OnUpdate goes with the writes one to one, and isn't called for frames spent in the delay.
    EXPECT_EQ(updates, writes);
}

TEST_F(TweenTest, RestartLoopsRunTheirCountAndEndAtTheEnd) {
    std::vector<float> seen;
    int completed = 0;
    Tween t = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { seen.push_back(v); })
                  .SetEase(Ease::Linear)
                  .SetLoops(3, LoopType::Restart)
                  .OnComplete([&] { ++completed; });
    // At exactly 1 s the value is 0, not 1: with Restart a cycle's boundary belongs to the next
    // cycle. The loop count goes up on that same frame.
    Frames(6, 0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f}));
    EXPECT_EQ(t.CompletedLoops(), 1);
    // 2.75 s, inside the third and last cycle: two cycles are complete and the tween isn't.
    Frames(5, 0.25f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(t.CompletedLoops(), 2);
    Frames(1, 0.25f); // 3 s
    EXPECT_EQ(completed, 1);
    // After the last cycle there is no next one to wrap into, so the tween rests on 1 and not on
    // 0.
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_FALSE(t.IsActive());
}

// The turning point is written once, since the end of one leg is the start of the next. Two legs
// of 1 s make eight values, and the last two of the ten frames write nothing.
TEST_F(TweenTest, YoyoLoopsGoBackAndForth) {
    std::vector<float> seen;
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { seen.push_back(v); })
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo);
    Frames(10, 0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f}));

    // An odd count ends at the end value.
    float last = -1;
    int completed = 0;
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { last = v; })
        .SetLoops(3, LoopType::Yoyo)
        .OnComplete([&] { ++completed; });
    // 3 s: forward, back and forward again.
    Frames(12, 0.25f);
    EXPECT_EQ(last, 1.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, YoyoPlaysTheEaseMirroredInTime) {
    // A bounce that rises with OutQuad falls slowly at first, then fast.
    float y = 0;
    Tweens::Value(1.0f, 3.0f, 0.5f, [&](float v) { y = v; }).SetLoops(-1, LoopType::Yoyo);
    // Half way up, OutQuad gives 0.75 of the range from 1 to 3, that is 2.5.
    Frames(2, 0.125f);
    EXPECT_FLOAT_EQ(y, 1 + 2 * 0.75f);
    Frames(2, 0.125f);
    EXPECT_FLOAT_EQ(y, 3.0f);
    Frames(2, 0.125f); // half way down
    // The way back retraces the same curve, so half way down it is at 2.5 again. An ease started
    // afresh for the return leg would have covered 0.75 of the drop and read 1.5.
    EXPECT_FLOAT_EQ(y, 1 + 2 * 0.75f);
    Frames(2, 0.125f);
    EXPECT_FLOAT_EQ(y, 1.0f);
}

TEST_F(TweenTest, EndlessLoopsKeepGoingUntilKilled) {
    float v = 0;
    int completed = 0;
    Tween t = Tweens::Value(0.0f, 1.0f, 0.5f, [&](float x) { v = x; })
                  .SetEase(Ease::Linear)
                  .SetLoops(-1)
                  .OnComplete([&] { ++completed; });
    // 125 s in cycles of 0.5 s.
    Frames(1000, 0.125f); // 250 cycles
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(t.CompletedLoops(), 250);
    Frames(1, 0.125f);
    // 0.125 s into a cycle of 0.5 s, still exact after 250 cycles.
    EXPECT_FLOAT_EQ(v, 0.25f);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    Frames(4);
    EXPECT_FLOAT_EQ(v, 0.25f);
    // A tween without a last cycle has no completion, and killing it doesn't make one.
    EXPECT_EQ(completed, 0);
}

// Each cycle starts where the one before ended and adds the same step, here 2 - 1 = 1, so the
// cycles run 1 to 2, 2 to 3 and 3 to 4.
TEST_F(TweenTest, IncrementalLoopsCarryOn) {
    float v = 0;
    Tweens::Value(1.0f, 2.0f, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    Frames(6, 0.25f);
    // 1.5 s is the middle of the second cycle.
    EXPECT_FLOAT_EQ(v, 2.5f);
    Frames(6, 0.25f);
    // 1 + 3 * 1: the final value lies beyond the end value the tween was given.
    EXPECT_FLOAT_EQ(v, 4.0f);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweensWithoutCompleting) {
    Transform& a = NewTransform("A");
    Transform& b = NewTransform("B");
    int aDone = 0, bDone = 0;
    Tween move = Tweens::Move(a, {4, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
    Tween scale = Tweens::Scale(a, 2.0f, 1.0f).OnComplete([&] { ++aDone; });
    Tween other = Tweens::Move(b, {0, 4, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++bDone; });
    Frames(2, 0.25f);
    EXPECT_TRUE(Tweens::IsTweening(a));
    // Returns how many tweens were stopped: the move and the scale of A. B's move isn't touched.
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_TRUE(other.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(a));
    const Vec3 stopped = a.GetPosition();
    // Half of the linear move to 4; a kill leaves the target where it is.
    EXPECT_FLOAT_EQ(stopped.x, 2.0f);
    // Brings the run to 1.5 s, so B's one-second move can finish while A stays put.
    Frames(4, 0.25f);
    EXPECT_EQ(a.GetPosition(), stopped);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(b.GetPosition(), Vec3(0, 4, 0));
    // Nothing is left on A, so a second kill by target finds 0 and does no harm.
    EXPECT_EQ(Tweens::Kill(a), 0);
}

TEST_F(TweenTest, KillWithCompleteWritesTheEndAndRunsTheCompletion) {
    Transform& a = NewTransform();
    int done = 0;
    Tweens::Move(a, {4, 0, 0}, 1.0f).OnComplete([&] { ++done; });
    Frames(1);
    // With the second argument true the tween isn't dropped where it is: it writes its end value
    // and runs its completion during this call.
    EXPECT_EQ(Tweens::Kill(a, /*complete*/ true), 1);
    EXPECT_EQ(a.GetPosition(), Vec3(4, 0, 0));
    EXPECT_EQ(done, 1);
    Frames(4);
    // The completion ran inside Kill and must not run again from a later frame.
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KilledTweenNeverCompletes) {
    int done = 0;
    float v = 0;
    Tween t = Tweens::Value(0.0f, 1.0f, 0.5f, [&](float x) { v = x; }).OnComplete([&] { ++done; });
    Frames(1);
    t.Kill();
    t.Kill(); // twice is harmless
    // Well past the tween's 0.5 s.
    Frames(10);
    EXPECT_EQ(done, 0);
    EXPECT_LT(v, 1.0f);
}

TEST_F(TweenTest, CompleteJumpsToTheEndEvenBeforeTheFirstFrame) {
    float v = 0;
    int starts = 0, done = 0;
    Tween t = Tweens::Value(0.0f, 5.0f, 2.0f, [&](float x) { v = x; })
                  .SetDelay(1)
                  .OnStart([&] { ++starts; })
                  .OnComplete([&] { ++done; });
    // Called while the one-second delay hasn't begun to pass. OnStart still runs, so whatever a
    // start callback sets up is there when the completion runs.
    t.Complete();
    EXPECT_EQ(v, 5.0f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.IsActive());

    // An endless one ends with the cycle it is in.
    Tween endless = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; }).SetLoops(-1, LoopType::Yoyo);
    Frames(12, 0.125f); // 1.5 s: going back in the second cycle
    endless.Complete();
    // The second cycle of a yoyo runs from 1 to 0, so its end is 0. Completing doesn't go to the
    // nominal end value of 1.
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(endless.IsActive());
}

// Both tweens are stepped by the same frames; only the one set to unscaled time with
// SetUpdate(true) may advance while the scale is 0.
TEST_F(TweenTest, UnscaledTweenRunsWhenTimeIsStopped) {
    Time::SetTimeScale(0);
    float scaled = 0, unscaled = 0;
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    Tween real = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUpdate(true);
    Frames(4, 0.125f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    EXPECT_EQ(scaled, 0.0f); // frozen at its start
    Frames(4, 0.125f);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
    EXPECT_FALSE(real.IsActive());
    EXPECT_EQ(scaled, 0.0f);
}

TEST_F(TweenTest, ScaledTweenSlowsWithTheTimeScale) {
    Time::SetTimeScale(0.25f);
    float v = 0;
    int done = 0;
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    // Each frame is 0.25 * 0.25 = 0.0625 s of game time.
    Frames(8, 0.25f); // 2 s real, 0.5 s of game time
    EXPECT_FLOAT_EQ(v, 0.5f);
    // 15 frames make 0.9375 s of game time, one frame short of the end.
    Frames(7, 0.25f);
    EXPECT_EQ(done, 0);
    Frames(1, 0.25f); // 4 s real
    EXPECT_EQ(done, 1);
    EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenTest, TweenStopsWhenItsTransformsObjectIsDestroyed) {
    GameObject& box = engine.CreateObject("Box");
    int updates = 0, done = 0;
    Tween t = Tweens::Move(box.GetTransform(), {10, 0, 0}, 1.0f)
                  .OnUpdate([&] { ++updates; })
                  .OnComplete([&] { ++done; });
    // Still waiting in its delay when the object goes, so this covers a tween that has a target
    // but hasn't begun.
    Tween scale = Tweens::Scale(box.GetTransform(), 3.0f, 1.0f).SetDelay(0.5f);
    Tween turn = Tweens::Rotate(box.GetTransform(), Vec3(0, 90, 0), 1.0f);
    Frames(2);
    // Destroy is deferred, so the tweens still step during the frame that follows.
    engine.Destroy(box); // at the end of the next frame
    Frames(1);
    // Counted after the frame that removes the object; from here on the number must stand still.
    const int before = updates;
    Frames(10); // ASan would report a write to the freed transform
    EXPECT_EQ(updates, before);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(turn.IsActive());
    // All three tweens have left the manager, the delayed one too.
    EXPECT_EQ(Manager().ActiveCount(), 0u);
}

TEST_F(TweenTest, PropertyTweenStopsWhenItsTargetIsDestroyed) {
    struct Fader : Component {
        float alpha = 1;
    };
    GameObject& panel = engine.CreateObject("Panel");
    Fader& fader = panel.AddComponent<Fader>();
    // The getter and setter hold a bare pointer to the component. It is the Ref given to To that
    // tells the tween its target is gone, before either of them is called.
    Fader* f = &fader;
    int done = 0;
    Tween t = Tweens::To(Ref<Object>(f), [f] { return f->alpha; }, [f](float a) { f->alpha = a; }, 0.0f, 0.25f)
                  .OnComplete([&] { ++done; });
    Frames(1);
    EXPECT_LT(fader.alpha, 1.0f);
    // Destroyed half way through the 0.25 s tween, so the following frames would write to the
    // component if the target weren't checked.
    engine.DestroyNow(panel);
    Frames(4);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(done, 0);

    // A target already gone makes nothing.
    Ref<Object> gone;
    // The handle returned is an empty one, so callers needn't test the target themselves.
    EXPECT_FALSE(Tweens::To(gone, [] { return 0.0f; }, [](float) {}, 1.0f, 1.0f).IsActive());
}

TEST_F(TweenTest, FadePatternKillsTheRunningFadeWithoutFlicker) {
    // Show then hide at once: the show is killed, the hide starts from where
    // the show was and ends at 0 after 0.25 s, never rising on the way.
    struct Group : Component {
        float alpha = 0;
    };
    Group& group = engine.CreateObject("Canvas").AddComponent<Group>();
    Group* g = &group;
    // The kill must come first. Without it the old fade would stay alive beside the new one, and
    // the two would write the same alpha in turn.
    auto fade = [&](float to) {
        Tweens::Kill(group);
        Tweens::To(Ref<Object>(g), [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, 0.25f);
    };
    fade(1);
    // A quarter of the fade: with OutQuad the alpha is 1 - 0.75 * 0.75 = 0.4375, and the hide has
    // to start from there.
    Frames(1, 0.0625f);
    fade(0);
    float last = group.alpha;
    // Steps frame by frame, because a flicker would be gone again by the end: four frames of
    // 0.0625 s are exactly the 0.25 s of the fade.
    for (int i = 0; i < 4; ++i) {
        engine.Tick(0.0625f);
        EXPECT_LE(group.alpha, last);
        last = group.alpha;
    }
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_FALSE(Tweens::IsTweening(group));
}

TEST_F(TweenTest, DelayedCallsOnGameAndRealTime) {
    Time::SetTimeScale(0.5f);
    // Negative stands for not fired yet. Both are stamped with real time, so the two clocks can be
    // compared.
    double scaledAt = -1, realAt = -1;
    Tweens::DelayedCall(1.0f, [&] { scaledAt = RealNow(); });
    Tweens::DelayedCall(1.0f, [&] { realAt = RealNow(); }, /*unscaled*/ true);
    // 1 s of real time but 0.5 s of game time, so only the unscaled call is due.
    Frames(8, 0.125f);
    EXPECT_DOUBLE_EQ(realAt, 1.0);
    EXPECT_EQ(scaledAt, -1);
    Frames(8, 0.125f);
    EXPECT_DOUBLE_EQ(scaledAt, 2.0); // 1 s of game time at half speed
}

TEST_F(TweenTest, DelayedCallsCanBeKilledByHandleOrTarget) {
    Transform& owner = NewTransform();
    int fired = 0;
    Tween byHandle = Tweens::DelayedCall(0.5f, [&] { ++fired; });
    // A delayed call has no target of its own. Giving it one makes it reachable by Kill(owner)
    // without keeping a handle.
    Tweens::DelayedCall(0.5f, [&] { ++fired; }).SetTarget(owner);
    Tweens::DelayedCall(0.5f, [&] { fired += 10; });
    Frames(1);
    byHandle.Kill();
    // One: the first call has been killed already and had no target, and the third has none
    // either.
    EXPECT_EQ(Tweens::Kill(owner), 1);
    Frames(8);
    // The third call adds 10 and the others 1, so the sum tells which of them fired.
    EXPECT_EQ(fired, 10);
}

TEST_F(TweenTest, DelayedCallWithADestroyedTargetNeverFires) {
    GameObject& owner = engine.CreateObject("Owner");
    int fired = 0;
    // The target also ties the call's life to its owner: once that is destroyed, the call is
    // dropped.
    Tweens::DelayedCall(0.5f, [&] { ++fired; }).SetTarget(owner);
    Frames(1);
    engine.DestroyNow(owner);
    Frames(8);
    EXPECT_EQ(fired, 0);
}

TEST_F(TweenTest, PauseHoldsItsPlace) {
    float v = 0;
    Tween t = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear);
    Frames(2, 0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    // Paused isn't finished: the handle stays valid and the tween can go on.
    EXPECT_TRUE(t.IsActive());
    // 1 s of pause. If it counted, the tween would be over.
    Frames(4, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    t.Play();
    Frames(1, 0.25f);
    // Goes on from 0.5 by one frame; the time spent paused isn't made up.
    EXPECT_FLOAT_EQ(v, 0.75f);
}

TEST_F(TweenTest, TransformMoves) {
    Transform& parent = NewTransform("Parent");
    Transform& child = engine.CreateObject("Child").GetTransform();
    child.SetParent(&parent, false);
    parent.SetPosition({10, 0, 0});
    child.SetLocalPosition({1, 2, 3});

    Tweens::LocalMove(child, {0, 0, 0}, 0.5f);
    Frames(4);
    EXPECT_EQ(child.GetLocalPosition(), Vec3(0, 0, 0));
    Tweens::Move(child, {0, 0, 0}, 0.5f);
    Frames(4);
    // Move aims at a world position. With the parent at x = 10, reaching the world origin takes a
    // local x of -10.
    EXPECT_EQ(child.GetLocalPosition(), Vec3(-10, 0, 0));

    // One axis; the others follow whatever else moves them.
    Tween x = Tweens::MoveX(child, 5.0f, 1.0f).SetEase(Ease::Linear);
    // Runs together with the x move on the same transform. Each tween must write its own axis
    // only, or they would undo one another.
    Tweens::LocalMoveY(child, 7.0f, 0.5f);
    Frames(4);
    // Shifts z by hand while the x move is still going; it must still be there at the end.
    child.SetLocalPosition(child.GetLocalPosition() + Vec3(0, 0, 1));
    Frames(4);
    EXPECT_FALSE(x.IsActive());
    // World x, since MoveX works in world space while LocalMoveY sets the local y.
    EXPECT_FLOAT_EQ(child.GetPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(child.GetLocalPosition().y, 7.0f);
    EXPECT_FLOAT_EQ(child.GetLocalPosition().z, 1.0f);

    Tweens::Scale(child, 0.5f, 0.25f);
    Tweens::Scale(parent, Vec3(1, 2, 3), 0.25f);
    Frames(2);
    // A single number scales the three axes alike.
    EXPECT_EQ(child.GetLocalScale(), Vec3(0.5f));
    EXPECT_EQ(parent.GetLocalScale(), Vec3(1, 2, 3));
}

// To works on other types through the same getter and setter pair, with each component
// interpolated separately.
TEST_F(TweenTest, ColourAndVectorProperties) {
    Color tint = Color::White();
    Vec2 anchor{0, 1};
    Tweens::To([&] { return tint; }, [&](const Color& c) { tint = c; }, Color::Clear(), 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return anchor; }, [&](Vec2 a) { anchor = a; }, Vec2(0.5f, 0.5f), 1.0f).SetEase(Ease::Linear);
    Frames(2, 0.25f);
    // Half way from white to clear: alpha falls along with red, green and blue.
    EXPECT_EQ(tint, Color(0.5f, 0.5f, 0.5f, 0.5f));
    // (0, 1) towards (0.5, 0.5), half done: one component rises while the other falls.
    EXPECT_EQ(anchor, Vec2(0.25f, 0.75f));
    Frames(2, 0.25f);
    EXPECT_EQ(tint, Color::Clear());
    EXPECT_EQ(anchor, Vec2(0.5f, 0.5f));
}

TEST_F(TweenTest, ZeroDurationWritesTheEndOnItsFirstFrame) {
    float v = 0;
    int done = 0;
    Tweens::Value(0.0f, 0.2f, 0.0f, [&](float x) { v = x; }).OnComplete([&] { ++done; });
    Frames(1);
    // The exact end value, with no division by the zero duration showing in the result. The write
    // waits for the first frame and isn't done at creation.
    EXPECT_EQ(v, 0.2f);
    EXPECT_EQ(done, 1);
}

// Tweens are stepped after the components' Update, so one made there gets its first step in the
// same frame. One made by a tween callback waits a frame, so that it isn't stepped during the pass
// that created it.
TEST_F(TweenTest, MadeInUpdateStepsThatFrameMadeInACallbackTheNext) {
    struct Starter : Component {
        float* out;
        explicit Starter(float* o) : out(o) {}
        void Update() override {
            // Makes the tween on the first frame only; later updates would otherwise add more
            // writing to the same float.
            if (Time::FrameCount() == 1) {
                // Copies the pointer so that the setter doesn't depend on the component itself.
                float* o = out;
                Tweens::Value(0.0f, 1.0f, 1.0f, [o](float v) { *o = v; }).SetEase(Ease::Linear);
            }
        }
    };
    float fromUpdate = -1, fromCallback = -1;
    engine.CreateObject("Starter").AddComponent<Starter>(&fromUpdate);
    Tweens::DelayedCall(0.25f, [&] {
        Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { fromCallback = v; }).SetEase(Ease::Linear);
    });
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(fromUpdate, 0.25f);
    // The delayed call fired on this frame and made its tween, but that one hasn't written yet.
    EXPECT_EQ(fromCallback, -1);
    Frames(1, 0.25f);
    // One frame's worth, 0.25, and not 0.5: the frame in which it was made doesn't count.
    EXPECT_FLOAT_EQ(fromCallback, 0.25f);
}

TEST_F(TweenTest, HandlesOfRecycledTweensReadInactive) {
    Tween first = Tweens::DelayedCall(0.1f, [] {});
    Frames(2);
    EXPECT_FALSE(first.IsActive());
    Tween second = Tweens::DelayedCall(0.1f, [] {});
    // The same slot with two different handles means the index alone can't tell them apart; the
    // old handle has to be recognised as outdated by the rest of its id.
    EXPECT_EQ(second.Id().index, first.Id().index); // the slot came back
    EXPECT_TRUE(second.IsActive());
    EXPECT_FALSE(first.IsActive());
    first.Kill(); // must not reach the new tween
    EXPECT_TRUE(second.IsActive());
    // A default handle refers to nothing and reads as inactive.
    EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, PoolStopsGrowingOnceWarm) {
    auto churn = [&] {
        for (int i = 0; i < 600; ++i) Tweens::Value(0.0f, 1.0f, 0.25f, [](float) {});
        // 0.375 s, longer than the tweens' 0.25 s, so a batch is finished and its slots are free
        // before the next one is made.
        Frames(3);
    };
    churn();
    const size_t warm = Manager().PoolSize();
    EXPECT_GE(warm, 600u);
    for (int round = 0; round < 5; ++round) churn();
    // Five more batches of 600 fit into the slots of the first. Growth here would mean that
    // finished tweens aren't returned to the pool.
    EXPECT_EQ(Manager().PoolSize(), warm);
    EXPECT_EQ(Manager().ActiveCount(), 0u);
}

TEST_F(TweenTest, HandlesFromAnEngineThatIsGoneReadInactive) {
    Tween old;
    {
        // While this engine lives, tweens are made in its manager and not in the fixture's.
        Engine other;
        old = Tweens::DelayedCall(5.0f, [] {});
        EXPECT_TRUE(old.IsActive());
    }
    // Back on the fixture's engine, which has its own pool.
    Tweens::DelayedCall(5.0f, [] {});
    // The fixture's pool now holds a tween of its own, which the old handle must not be mistaken
    // for, whatever slot either of them uses.
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    // The new tween survived the Kill made through the old handle.
    EXPECT_EQ(Manager().ActiveCount(), 1u);
}

TEST_F(TweenTest, EngineShutdownFreesCapturesWithoutCallingThem) {
    // The use count shows how many callbacks still hold a copy, and the value shows how often one
    // was called.
    auto token = std::make_shared<int>(0);
    {
        Engine local;
        Tweens::DelayedCall(5.0f, [token] { ++*token; });
        Tweens::Value(0.0f, 1.0f, 5.0f, [token](float) { ++*token; }).SetLoops(-1);
        // Long enough for one step of the value tween, far too short for the call due at 5 s.
        local.Tick(0.1f);
        // The local variable and one capture in each of the two tweens.
        EXPECT_EQ(token.use_count(), 3);
    }
    // Both captures were released with the engine, although neither tween had finished.
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(*token, 1); // the one step of the value tween
}

} // namespace
} // namespace wf::test
