// Injected pointer input as game code sees it, frame by frame.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputSystem.h"

namespace wf::test {
namespace {

// Records what Update saw, one entry per frame.
struct Seen {
    bool down, held, up, secondaryDown;
    Vec2 position;
    float axisX, axisY;
    int touches;
};
// Reads through the static Input calls from inside Update, so the tests judge what game code sees
// during the frame, not what is left after it.
class Recorder final : public Component {
public:
    std::vector<Seen> frames;
    void Update() override {
        // The entry is filled by position, so this order must match the fields of Seen. Swapping
        // two of the bools would still compile.
        frames.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                          Input::GetMouseButtonDown(1), Input::GetMousePosition(), Input::GetAxis("Mouse X"),
                          Input::GetAxis("Mouse Y"), Input::GetTouchCount()});
    }
};

// The engine is a member, so it is running before SetUp creates the object. The recorder pointer
// does not own the component.
class InputFrames : public ::testing::Test {
protected:
    void SetUp() override { recorder = &GameObject::Create("Recorder").AddComponent<Recorder>(); }
    // Runs one frame and returns the entry its Update added. The reference points into a vector
    // that grows on the next call, so callers that keep a result copy it into a Seen.
    const Seen& Tick() {
        engine.Tick(1.0f / 60);
        return recorder->frames.back();
    }
    Engine engine;
    InputInjector inject;
    Recorder* recorder = nullptr;
};

TEST_F(InputFrames, InjectedPressMoveReleaseAreSeenInTheSameFramesUpdate) {
    Tick();
    // Injected input is only queued here; the following Tick applies it before Update runs, so the
    // press shows in that same frame.
    inject.PointerDown({100, 200});
    Seen s = Tick();
    EXPECT_TRUE(s.down);
    EXPECT_TRUE(s.held);
    EXPECT_FALSE(s.up);
    EXPECT_EQ(s.position, Vec2(100, 200));
    EXPECT_EQ(s.touches, 1);
    EXPECT_EQ(s.axisX, 0) << "landing is not movement";

    s = Tick();
    EXPECT_FALSE(s.down);
    EXPECT_TRUE(s.held);

    inject.PointerMove({130, 180});
    s = Tick();
    EXPECT_TRUE(s.held);
    EXPECT_EQ(s.position, Vec2(130, 180));

    inject.PointerUp({130, 180});
    s = Tick();
    EXPECT_TRUE(s.up);
    EXPECT_FALSE(s.held);
    EXPECT_EQ(s.touches, 1) << "an ended touch shows for its last frame";
    s = Tick();
    EXPECT_FALSE(s.up);
    EXPECT_EQ(s.touches, 0);
}

TEST_F(InputFrames, MouseAxesArePixelsTimesATenthYUpAndResetEachFrame) {
    struct Case {
        Vec2 from, to;
        float x, y;
    };
    // Pixels times 0.1: 100 to 130 across gives 3, 100 down to 60 gives -4 because up is positive,
    // and the last case moves -5 and 20 for -0.5 and 2.
    for (const Case& c : {Case{{100, 100}, {130, 100}, 3, 0}, Case{{100, 100}, {100, 60}, 0, -4},
                          Case{{50, 50}, {45, 70}, -0.5f, 2}}) {
        inject.PointerDown(c.from);
        // The landing gets a frame of its own, so the next frame's axes hold nothing but the two
        // moves.
        Tick();
        // Two moves in one frame add up.
        inject.PointerMove((c.from + c.to) * 0.5f);
        inject.PointerMove(c.to);
        Seen s = Tick();
        EXPECT_FLOAT_EQ(s.axisX, c.x);
        EXPECT_FLOAT_EQ(s.axisY, c.y);
        s = Tick();
        EXPECT_EQ(s.axisX, 0);
        EXPECT_EQ(s.axisY, 0);
        // The release also gets its own frame, so the next case begins with a fresh press and its
        // jump to a new start is not counted as movement.
        inject.PointerUp();
        Tick();
    }
    EXPECT_FLOAT_EQ(InputSystem::MouseAxisScale, 0.1f);
}

TEST_F(InputFrames, ATapBetweenTwoFramesIsDownInOneAndUpInTheNext) {
    // Press and release are queued together, but the release is held over to the next frame.
    // Applied in one frame, they would leave no frame in which the button is held.
    inject.Tap({10, 20});
    Seen s = Tick();
    EXPECT_TRUE(s.down);
    EXPECT_TRUE(s.held);
    EXPECT_FALSE(s.up);
    s = Tick();
    EXPECT_FALSE(s.down);
    EXPECT_TRUE(s.up);
    EXPECT_FALSE(s.held);
    s = Tick();
    EXPECT_FALSE(s.up);
}

TEST_F(InputFrames, TheFirstFingerIsThePrimaryPointer) {
    InputSystem& input = engine.GetSystem<InputSystem>();
    inject.TouchDown(0, {10, 10});
    Tick();
    inject.TouchDown(1, {300, 300});
    inject.TouchMove(1, {310, 300});
    Seen s = Tick();
    EXPECT_EQ(s.touches, 2);
    EXPECT_EQ(s.position, Vec2(10, 10)) << "the second finger does not steer the pointer";
    EXPECT_EQ(s.axisX, 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    // The finger landed and moved within one frame: the phase stays Began, while the position is
    // already the moved one, 310.
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(1).position, Vec2(310, 300));
    inject.TouchMove(1, {320, 300});
    Tick();
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Moved);
    // The delta is measured from the previous frame's position, 310 to 320, not from where the
    // finger landed.
    EXPECT_EQ(input.GetTouch(1).deltaPosition, Vec2(10, 0));
    // Lifting the second finger leaves the primary held.
    inject.TouchUp(1, {320, 300});
    s = Tick();
    EXPECT_TRUE(s.held);
    EXPECT_FALSE(s.up);
    inject.TouchUp(0, {10, 10});
    s = Tick();
    EXPECT_TRUE(s.up);

    // The extra frame drops the ended touch, so index 3 is out of range. That yields a touch with
    // finger id 0 and one warning, not a failure.
    LogCapture log;
    Tick();
    EXPECT_EQ(input.GetTouch(3).fingerId, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "touch 3"), 1);
}

TEST_F(InputFrames, SecondaryButtonAndMouseHover) {
    // The first move and its frame only place the pointer, so the second measures exactly 10
    // pixels, an axis value of 1.
    inject.MouseMove({200, 300});
    Tick();
    inject.MouseMove({210, 300});
    inject.SecondaryClick({210, 300});
    Seen s = Tick();
    EXPECT_TRUE(s.secondaryDown);
    EXPECT_FALSE(s.down);
    EXPECT_FLOAT_EQ(s.axisX, 1) << "a mouse moves the pointer without a button";
    EXPECT_EQ(s.touches, 0) << "a mouse is no touch";
    s = Tick();
    EXPECT_FALSE(s.secondaryDown);
    // Like a tap, the click spreads over two frames, with the release in the second.
    EXPECT_TRUE(engine.GetSystem<InputSystem>().GetMouseButtonUp(1));
}

TEST_F(InputFrames, ReleaseAllLiftsHeldPointersAndUnknownAxesReadZero) {
    inject.PointerDown({5, 5});
    inject.MouseDown(1, {5, 5});
    Tick();
    engine.GetSystem<InputSystem>().ReleaseAll();
    Seen s = Tick();
    EXPECT_TRUE(s.up);
    // A forced release reports the touch as Canceled, yet the primary button still shows an
    // ordinary up, so code that watches only buttons ends its drag.
    EXPECT_EQ(engine.GetSystem<InputSystem>().GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(engine.GetSystem<InputSystem>().GetMouseButtonUp(1));
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    // The repeated query checks that an unknown axis is warned about once per name, not on each
    // read.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Horizontal"), 1);
}

} // namespace
} // namespace wf::test
