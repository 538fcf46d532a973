// The overlay itself, headless: an ImGui context with no renderer builds the
// whole interface each frame. F3 shows and hides it (and the engine's phase
// timing with it), hidden it takes no event but F3 and gathers nothing, a
// right-click picks the object under the pointer, and the inspector's frame
// of a puppet builds without tripping ImGui's own checks.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/game/puppets/PuppetTestScene.h"
#include "tools/overlay/DebugOverlay.h"

namespace wf::test {
namespace {

SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event Click(Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

class DebugOverlayTest : public PuppetScene {
protected:
    void SetUp() override {
        PuppetScene::SetUp();
        GameObject& eye = GameObject::Create("Eye");
        eye.SetTag("MainCamera");
        eye.AddComponent<Camera>();
        eye.GetTransform().SetPosition(Vec3(0, 1, -6));
    }
    void Frame(DebugOverlay& overlay) {
        engine.Tick(overlay.GameDelta(Dt, engine.GetTime()));
        overlay.Frame(engine, Dt, PixelRect{0, 0, 540, 960});
    }
};

TEST_F(DebugOverlayTest, F3ShowsAndHidesItAndHiddenItTakesNothingElse) {
    DebugOverlay overlay;
    ASSERT_TRUE(overlay.IsAvailable());
    EXPECT_FALSE(overlay.HandleEvent(Click(SDL_BUTTON_RIGHT, 270, 480), engine));
    Frame(overlay);
    EXPECT_EQ(overlay.GetStats().GetHistoryCount(), 0u);
    EXPECT_FALSE(engine.IsPhaseTiming());

    EXPECT_TRUE(overlay.HandleEvent(Key(SDLK_F3), engine));
    EXPECT_TRUE(overlay.IsShown());
    EXPECT_TRUE(engine.IsPhaseTiming());
    Frame(overlay);
    Frame(overlay);
    EXPECT_EQ(overlay.GetStats().GetHistoryCount(), 2u);
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);

    // Slow motion set while shown goes with the overlay.
    overlay.GetTimeControl().SetSpeed(0.1f);
    EXPECT_TRUE(overlay.HandleEvent(Key(SDLK_F3), engine));
    EXPECT_FALSE(overlay.IsShown());
    EXPECT_FALSE(engine.IsPhaseTiming());
    EXPECT_FLOAT_EQ(overlay.GameDelta(0.02f, engine.GetTime()), 0.02f);
    EXPECT_FLOAT_EQ(overlay.GetTimeControl().GetSpeed(), 1.0f);
}

TEST_F(DebugOverlayTest, RightClickPicksTheObjectUnderThePointer) {
    GameObject& crate = StaticBox(Vec3(0, 1, 0), Vec3(1.0f), "Crate");
    DebugOverlay overlay;
    overlay.HandleEvent(Key(SDLK_F3), engine);
    Frame(overlay);
    // The camera looks along +Z at the crate: the middle of the frame.
    EXPECT_TRUE(overlay.HandleEvent(Click(SDL_BUTTON_RIGHT, 270, 480), engine));
    EXPECT_EQ(overlay.GetInspector().GetSelected(), &crate);
    // Sky: nothing there, the selection stays.
    EXPECT_FALSE(overlay.PickAt(engine, 5, 5));
    EXPECT_EQ(overlay.GetInspector().GetSelected(), &crate);
    // A left click away from the overlay's windows is the game's.
    EXPECT_FALSE(overlay.HandleEvent(Click(SDL_BUTTON_LEFT, 500, 900), engine));
    // The crate's edges are drawn into the frame.
    EXPECT_EQ(overlay.GetShapes().ColliderCount(), 1u);
}

TEST_F(DebugOverlayTest, InspectsAPuppetAndSavesThroughTheSaverItIsGiven) {
    Ground();
    BuiltPuppet puppet = MakePuppet("Bob", Vec3(0.0f));
    DebugOverlay overlay;
    overlay.HandleEvent(Key(SDLK_F3), engine);
    overlay.GetInspector().Select(&puppet.handler->GetGameObject());
    for (int i = 0; i < 3; ++i) Frame(overlay);
    EXPECT_EQ(overlay.GetInspector().GetSelected(), &puppet.handler->GetGameObject());
    EXPECT_FALSE(overlay.GetInspector().CanSave());

    int saves = 0;
    overlay.GetInspector().SetLevelSaver([&](const LevelEdits&) {
        ++saves;
        return Inspector::SaveResult{false, "Level.json: changed on disk"};
    });
    EXPECT_TRUE(overlay.GetInspector().CanSave());
    Frame(overlay);
    EXPECT_EQ(saves, 0);
    overlay.GetInspector().Save();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(overlay.GetInspector().GetMessage(), "Level.json: changed on disk");
    Frame(overlay);

    // A destroyed selection reads as none, until an object stands at its
    // place again (a saved level reloads as new objects).
    engine.DestroyNow(puppet.handler->GetGameObject());
    Frame(overlay);
    EXPECT_EQ(overlay.GetInspector().GetSelected(), nullptr);
    BuiltPuppet again = MakePuppet("Bob", Vec3(0.0f));
    Frame(overlay);
    EXPECT_EQ(overlay.GetInspector().GetSelected(), &again.handler->GetGameObject());
}

} // namespace
} // namespace wf::test
