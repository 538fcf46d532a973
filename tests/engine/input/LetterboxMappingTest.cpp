// A window of any shape shows the portrait picture in a centred frame with
// bars beside it; a press in the window must land on the same spot of the
// game's screen (the frame's pixels from its bottom-left) as what is drawn
// under it, at every window size, and a press on a bar outside the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputTranslator.h"
#include "engine/render/FrameFit.h"

namespace wf::test {
namespace {

struct WindowCase {
    int width, height;
    PixelRect frame; // where the picture is drawn
};

class LetterboxMapping : public ::testing::TestWithParam<WindowCase> {
protected:
    // Where a press at (x, y) of the window (points from the top-left) lands.
    Vec2 PressAt(float x, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.x = static_cast<Sint32>(x);
        e.button.y = static_cast<Sint32>(y);
        e.button.button = SDL_BUTTON_LEFT;
        EXPECT_TRUE(translator.HandleEvent(e));
        engine.Tick(1.0f / 60);
        const Vec2 at = input.GetMousePosition();
        e.type = SDL_MOUSEBUTTONUP;
        translator.HandleEvent(e);
        engine.Tick(1.0f / 60);
        return at;
    }
    Engine engine;
    InputSystem& input = engine.GetSystem<InputSystem>();
    SdlInputTranslator translator{input, engine};
};

TEST_P(LetterboxMapping, APressLandsOnWhatIsDrawnUnderIt) {
    const WindowCase c = GetParam();
    const PixelRect frame = FrameFit::Fit(c.width, c.height);
    ASSERT_EQ(frame, c.frame);
    // The picture keeps the phone's shape to the pixel.
    EXPECT_NEAR(static_cast<double>(frame.width) / frame.height, 9.0 / 16.0, 1.0 / frame.height);

    translator.SetScreenSize(c.width, c.height);
    translator.SetFrameOrigin(frame.x, frame.y);
    // SDL counts rows from the top, the frame from its bottom.
    const float top = static_cast<float>(c.height - frame.y - frame.height);
    const float left = static_cast<float>(frame.x);
    // The frame's corners and centre, seen from the window.
    EXPECT_EQ(PressAt(left, top), Vec2(0, frame.height));
    EXPECT_EQ(PressAt(left + frame.width / 2, top + frame.height / 2), Vec2(frame.width / 2, frame.height - frame.height / 2));
    EXPECT_EQ(PressAt(left + frame.width - 1, top + frame.height - 1), Vec2(frame.width - 1, 1));
    // A quarter of the way across and down the picture is a quarter of the way across the game's screen.
    const Vec2 quarter = PressAt(left + frame.width / 4, top + frame.height / 4);
    EXPECT_NEAR(quarter.x / frame.width, 0.25, 1.0 / frame.width);
    EXPECT_NEAR(quarter.y / frame.height, 0.75, 1.0 / frame.height);
    // On a bar: outside the game's screen.
    if (frame.x > 0) {
        EXPECT_LT(PressAt(frame.x / 2.0f, c.height / 2.0f).x, 0);
        EXPECT_GT(PressAt(c.width - frame.x / 2.0f, c.height / 2.0f).x, frame.width);
    }
    if (frame.y > 0) {
        EXPECT_GT(PressAt(c.width / 2.0f, frame.y / 2.0f).y, frame.height);
        EXPECT_LT(PressAt(c.width / 2.0f, c.height - frame.y / 2.0f).y, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, LetterboxMapping,
                         ::testing::Values(WindowCase{540, 960, {0, 0, 540, 960}},      // the window as it opens
                                           WindowCase{720, 1280, {0, 0, 720, 1280}},    // a portrait screen, fullscreen
                                           WindowCase{1920, 1080, {656, 0, 607, 1080}}, // a landscape monitor, fullscreen
                                           WindowCase{1080, 1080, {236, 0, 607, 1080}}, // square
                                           WindowCase{800, 2000, {0, 289, 800, 1422}}, // taller than a phone
                                           WindowCase{541, 960, {0, 0, 540, 960}})); // a pixel too wide: a pixel of bar

TEST(FrameFitTest, AnEmptyWindowHasNoFrame) {
    EXPECT_EQ(FrameFit::Fit(0, 960), PixelRect{});
    EXPECT_EQ(FrameFit::Fit(540, -1), PixelRect{});
}

} // namespace
} // namespace wf::test
