// SDL events made by hand (no window): coordinates, fingers, focus and pause.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputTranslator.h"

namespace wf::test {
namespace {

// Hands events straight to the translator, bypassing SDL's queue, so SDL itself needs no
// initialising. The engine must stay declared before the other two members: the input reference
// points to a system it provides, and the translator is built from both.
class InputSdlTranslator : public ::testing::Test {
protected:
    InputSdlTranslator() : input(engine.GetSystem<InputSystem>()), translator(input, engine) { translator.SetScreenSize(540, 960); }
    // Motion and button data are separate members of the SDL_Event union, so the coordinates must
    // be written through the one that matches the type.
    void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        // True means the event was recognised, not that it moved anything: a dropped touch copy of
        // the mouse passes here too.
        EXPECT_TRUE(translator.HandleEvent(e));
    }
    // The touch device id stays zero, which is not SDL_MOUSE_TOUCHID, so these count as real
    // fingers.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        EXPECT_TRUE(translator.HandleEvent(e));
    }
    void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        translator.HandleEvent(e);
    }
    Engine engine;
    InputSystem& input;
    SdlInputTranslator translator;
};

TEST_F(InputSdlTranslator, MouseYIsFlippedToBottomUpAndTouchMiceAreDropped) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 60);
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    // Rows are flipped against the screen height: 960 - 60 = 900.
    EXPECT_EQ(input.GetMousePosition(), Vec2(100, 900));
    // SDL's copy of a touch as a mouse must not count twice.
    Mouse(SDL_MOUSEBUTTONUP, 100, 60, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    engine.Tick(1.0f / 60);
    // Still held, which proves the touch copy's release was dropped.
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetMouseButtonDown(1));
}

TEST_F(InputSdlTranslator, FingersAreNormalisedFlippedAndGetSmallReusedIds) {
    Finger(SDL_FINGERDOWN, 987654321, 0.5f, 0.25f);
    engine.Tick(1.0f / 60);
    ASSERT_EQ(input.GetTouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    // x is 0.5 * 540 = 270, and y is flipped before scaling: (1 - 0.25) * 960 = 720.
    EXPECT_EQ(input.GetTouch(0).position, Vec2(270, 720));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    Finger(SDL_FINGERUP, 987654321, 0.5f, 0.25f);
    Finger(SDL_FINGERMOTION, 55, 0.1f, 0.1f); // never landed: ignored
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    Finger(SDL_FINGERDOWN, 42, 0, 1);
    engine.Tick(1.0f / 60);
    // The lifted finger showed for its last frame in the Tick before, so only the new one is
    // counted and id 0 can be handed out again.
    ASSERT_EQ(input.GetTouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0) << "the id is free again";
    EXPECT_EQ(input.GetTouch(0).position, Vec2(0, 0));
}

TEST_F(InputSdlTranslator, FocusReachesTheEngineAndFocusMinimiseAndBackgroundLiftThePointer) {
    Mouse(SDL_MOUSEBUTTONDOWN, 1, 1);
    engine.Tick(1.0f / 60);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    // The focus flag changes as soon as the event is handled, while the pointer's release only
    // shows after the next Tick.
    EXPECT_FALSE(Application::IsFocused());
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(input.GetMouseButtonUp(0)) << "a drag does not stay stuck";
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(Application::IsFocused());

    // Minimised or sent away: the finger is not there on return. Pausing is
    // the app's life cycle's to decide, not the input's.
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    // Both ways of leaving must lift the pointer alike. The second pass also shows that a new
    // press works after the forced lift, with no restore event in between.
    for (const bool minimise : {true, false}) {
        Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
        engine.Tick(1.0f / 60);
        ASSERT_TRUE(input.GetMouseButton(0));
        if (minimise) Window(SDL_WINDOWEVENT_MINIMIZED);
        else EXPECT_TRUE(translator.HandleEvent(background));
        engine.Tick(1.0f / 60);
        EXPECT_TRUE(input.GetMouseButtonUp(0)) << (minimise ? "minimised" : "background");
        EXPECT_FALSE(Application::IsPaused());
        Finger(SDL_FINGERUP, 7, 0.5f, 0.5f); // the platform's late lift changes nothing
        engine.Tick(1.0f / 60);
        // The finger was already released by the minimise or background event, so its real lift
        // must not produce a second button-up.
        EXPECT_FALSE(input.GetMouseButtonUp(0));
    }
}

} // namespace
} // namespace wf::test
