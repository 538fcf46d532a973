#pragma once
// The fixture of the overlay tests: a fresh engine (replaceable mid-test),
// its UI system on a screen of a chosen size, a pointer fed by hand, and a
// button of the "game" under everything that counts the presses reaching it.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerFeed.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace wf::test {

class OverlayTestScene : public ::testing::Test {
protected:
    void SetUp() override { StartEngine(540, 960); }
    void TearDown() override {
        engine.reset();
        pointer.reset();
    }

    // Replaces the engine (the old one goes first) with a fresh one.
    void StartEngine(int width, int height) {
        engine.reset();
        engine = std::make_unique<Engine>();
        pointer = std::make_unique<PointerFeed>();
        UiSystem& ui = UiSystem::Get();
        ui.SetScreenSize(width, height);
        ui.SetPointerSource(pointer.get());
        gameClicks = 0;
    }
    void SetScreen(int width, int height) { UiSystem::Get().SetScreenSize(width, height); }
    Vec2 Screen() const { return UiSystem::Get().GetScreenSize(); }

    void Frame(float dt = 1.0f / 60) { engine->Tick(dt); }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) Frame();
    }
    void Tap(Vec2 at) {
        pointer->Press(at);
        Frame();
        pointer->Release(at);
        Frame();
    }
    // Where an element is now: the middle of its rectangle on screen.
    static Vec2 CentreOf(const Component& c) {
        UiSystem::Get().UpdateLayout();
        return c.GetGameObject().GetComponent<RectTransform>()->GetScreenRect().GetCenter();
    }
    void Tap(const Component& c) { Tap(CentreOf(c)); }

    // The game's own interface: one button over the whole screen, on an
    // ordinary canvas (sorting order 0).
    Button& MakeGameButton() {
        GameObject& root = RectTransform::CreateObject("GameCanvas").GetGameObject();
        root.AddComponent<Canvas>();
        RectTransform& rect = RectTransform::CreateObject("GameButton", &root.GetTransform());
        rect.Stretch();
        rect.GetGameObject().AddComponent<UiImage>();
        Button& button = rect.GetGameObject().AddComponent<Button>();
        button.onClick.AddListener([this] { ++gameClicks; });
        return button;
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<PointerFeed> pointer;
    int gameClicks = 0;
};

} // namespace wf::test
