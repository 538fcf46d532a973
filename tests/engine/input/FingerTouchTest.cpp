// A phone's fingers through SDL's own event queue and the real translator:
// finger events pushed with SDL_PushEvent, polled, translated, and read back
// as the game's pointer.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputTranslator.h"

namespace wf::test {
namespace {

constexpr SDL_TouchID Screen = 3; // the phone's touch screen

class InputFingerTouch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    InputFingerTouch() : input(engine.GetSystem<InputSystem>()), translator(input, engine) { translator.SetScreenSize(540, 960); }

    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = Screen) {
        SDL_Event e{};
        e.tfinger = {type, 0, device, id, x, y, 0, 0, 1, 0};
        Push(e);
    }
    // SDL's copy of a finger as the mouse, or of the mouse itself.
    static void MouseButton(Uint32 type, int x, int y, Uint32 which) {
        SDL_Event e{};
        e.button = {type, 0, 0, which, SDL_BUTTON_LEFT, 0, 1, 0, x, y};
        Push(e);
    }
    static void MouseMotion(int x, int y, Uint32 which) {
        SDL_Event e{};
        e.motion = {SDL_MOUSEMOTION, 0, 0, which, 0, x, y, 0, 0};
        Push(e);
    }
    // What the window loop does once a frame: every waiting event, then the frame.
    void Frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) translator.HandleEvent(e);
        engine.Tick(1.0f / 60);
    }

    Engine engine;
    InputSystem& input;
    SdlInputTranslator translator;
};

TEST_F(InputFingerTouch, DownMoveUpDriveThePointerInPixelsFromTheBottom) {
    Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.75f);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.GetMousePosition(), Vec2(135, 240));
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f) << "no movement on the frame it lands";

    Finger(SDL_FINGERMOTION, 1001, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.GetMousePosition(), Vec2(270, 480));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 135 * InputSystem::MouseAxisScale);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 240 * InputSystem::MouseAxisScale) << "up the screen is up";

    Finger(SDL_FINGERUP, 1001, 1.0f, 0.0f);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.GetMousePosition(), Vec2(540, 960)) << "lifted where it left the glass";
}

TEST_F(InputFingerTouch, ASecondFingerIsIgnoredWhileTheFirstIsDown) {
    Finger(SDL_FINGERDOWN, 10, 0.5f, 0.5f);
    Frame();
    ASSERT_TRUE(input.GetMouseButtonDown(0));

    // The second lands, slides and lifts: the pointer stays with the first.
    Finger(SDL_FINGERDOWN, 20, 0.1f, 0.1f);
    Frame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.GetMousePosition(), Vec2(270, 480));
    EXPECT_EQ(input.GetTouchCount(), 2) << "both are on the glass";
    Finger(SDL_FINGERMOTION, 20, 0.9f, 0.9f);
    Frame();
    EXPECT_EQ(input.GetMousePosition(), Vec2(270, 480));
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    Finger(SDL_FINGERUP, 20, 0.9f, 0.9f);
    Frame();
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    EXPECT_TRUE(input.GetMouseButton(0)) << "the first finger still holds";

    // A second down again, then the first lifts: the hold ends with the first
    // finger, and the one still down does not take over.
    Finger(SDL_FINGERDOWN, 30, 0.2f, 0.2f);
    Finger(SDL_FINGERMOTION, 10, 0.6f, 0.5f);
    Frame();
    Finger(SDL_FINGERUP, 10, 0.6f, 0.5f);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_EQ(input.GetMousePosition(), Vec2(324, 480));
    Finger(SDL_FINGERMOTION, 30, 0.3f, 0.3f);
    Frame();
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.GetMousePosition(), Vec2(324, 480));
    Finger(SDL_FINGERUP, 30, 0.3f, 0.3f);

    // With the glass clear, the next finger is the pointer.
    Finger(SDL_FINGERDOWN, 40, 0.0f, 1.0f);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.GetMousePosition(), Vec2(0, 0));
}

TEST_F(InputFingerTouch, SdlsCopiesOfATouchAsTheMouseAndOfTheMouseAsATouchCountOnce) {
    // A finger, with the mouse events SDL makes of it.
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    MouseMotion(270, 480, SDL_TOUCH_MOUSEID);
    MouseButton(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    Finger(SDL_FINGERMOTION, 5, 0.75f, 0.5f);
    MouseMotion(405, 480, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 135 * InputSystem::MouseAxisScale) << "the move counted once";
    Finger(SDL_FINGERUP, 5, 0.75f, 0.5f);
    MouseButton(SDL_MOUSEBUTTONUP, 405, 480, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    Frame();
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.GetTouchCount(), 0);

    // The mouse, with the finger events SDL makes of it (a phone with a mouse).
    MouseButton(SDL_MOUSEBUTTONDOWN, 54, 96, 0);
    Finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.GetTouchCount(), 0) << "no finger is on the glass";
    MouseMotion(108, 96, 0);
    Finger(SDL_FINGERMOTION, 0, 0.2f, 0.1f, SDL_MOUSE_TOUCHID);
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 54 * InputSystem::MouseAxisScale);
    MouseButton(SDL_MOUSEBUTTONUP, 108, 96, 0);
    Finger(SDL_FINGERUP, 0, 0.2f, 0.1f, SDL_MOUSE_TOUCHID);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_EQ(input.GetMousePosition(), Vec2(108, 864));
}

} // namespace
} // namespace wf::test
