// The game played with a phone's fingers: SDL finger events (and the mouse
// copies SDL makes of them) pushed onto SDL's queue, translated by the real
// translator into a headless game, a web held by the first finger while a
// second one wanders over the screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputTranslator.h"
#include "engine/render/RenderSystem.h"
#include "game/input/InputManager.h"
#include "game/input/WebThrowController.h"
#include "game/levels/LevelsManager.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/e2e/PlaySession.h"
#include "tools/autoplay/Autoplay.h"

namespace wf::test {
namespace {

int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class FingerPlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    FingerPlayTest() : translator(s.engine.GetSystem<InputSystem>(), s.engine) {
        const RenderSystem& render = s.engine.GetSystem<RenderSystem>();
        width = static_cast<float>(render.GetScreenWidth());
        height = static_cast<float>(render.GetScreenHeight());
        translator.SetScreenSize(render.GetScreenWidth(), render.GetScreenHeight());
    }

    // A finger at a screen pixel (bottom-up), as SDL gives it: normalised,
    // from the top, followed by SDL's mouse copy of it.
    void Finger(Uint32 type, SDL_FingerID id, Vec2 pixel) {
        SDL_Event e{};
        e.tfinger = {type, 0, 1, id, pixel.x / width, 1 - pixel.y / height, 0, 0, 1, 0};
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        SDL_Event copy{};
        const int x = static_cast<int>(pixel.x), y = static_cast<int>(height - pixel.y);
        if (type == SDL_FINGERMOTION) copy.motion = {SDL_MOUSEMOTION, 0, 0, SDL_TOUCH_MOUSEID, 0, x, y, 0, 0};
        else copy.button = {type == SDL_FINGERDOWN ? Uint32(SDL_MOUSEBUTTONDOWN) : Uint32(SDL_MOUSEBUTTONUP), 0, 0,
                            SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 0, 1, 0, x, y};
        ASSERT_EQ(SDL_PushEvent(&copy), 1);
    }
    void Frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) translator.HandleEvent(e);
        s.Frame();
    }

    TempDir prefs{"fingers"};
    PlaySession s{prefs.path};
    SdlInputTranslator translator;
    float width = 0, height = 0;
};

TEST_F(FingerPlayTest, TheFirstFingerHoldsTheWebAndASecondChangesNothing) {
    ASSERT_TRUE(s.RunUntil([&] { return s.Level() != nullptr; }, 10));
    s.Frame(60);
    PuppetHandler* puppet = s.Puppet("Puppet A");
    ASSERT_TRUE(puppet && s.LevelCamera());
    Vec2 grab;
    ASSERT_TRUE(Autoplay::FindGrabPoint(*s.LevelCamera(), *puppet, grab));
    auto* web = s.Web();
    ASSERT_TRUE(web);

    Finger(SDL_FINGERDOWN, 9001, grab);
    Frame();
    Frame();
    ASSERT_TRUE(web->GetHeldRigidbody()) << "the finger did not grab";
    Rigidbody* held = web->GetHeldRigidbody();
    EXPECT_EQ(Count(s.Events(), "OnStartInput(true)"), 1);

    // A second finger lands on the other side, wanders, lifts: the web stays
    // with the first, and nothing starts or ends.
    const Vec2 elsewhere{width * 0.8f, height * 0.85f};
    Finger(SDL_FINGERDOWN, 9002, elsewhere);
    Frame();
    for (int i = 1; i <= 10; ++i) {
        Finger(SDL_FINGERMOTION, 9002, elsewhere - Vec2(i * 20.0f, i * 30.0f));
        Frame();
    }
    Finger(SDL_FINGERUP, 9002, elsewhere - Vec2(200, 300));
    Frame();
    EXPECT_EQ(web->GetHeldRigidbody(), held) << "the second finger took the web";
    EXPECT_TRUE(web->IsMouseDown);
    EXPECT_EQ(Count(s.Events(), "OnStartInput(true)"), 1);
    EXPECT_EQ(Count(s.Events(), "OnStartInput(false)"), 0);

    // The first finger lifts: the web is cut, once.
    Finger(SDL_FINGERUP, 9001, grab);
    Frame();
    Frame();
    EXPECT_EQ(web->GetHeldRigidbody(), nullptr);
    EXPECT_FALSE(web->IsMouseDown);
    EXPECT_EQ(Count(s.Events(), "OnStartInput(false)"), 1);
}

} // namespace
} // namespace wf::test
