#pragma once
// The gameplay scene as far as the player's tool needs it, headless: a main
// camera on the null render backend (540 x 960), an interface with the input
// surface over the whole screen and a settings button in its top-right
// corner, the web-throw controller with its pivot, arm (with the game's arm
// animator), shooting point and web line, an audio manager with the web's
// two sound slots, and small grabbable, breakable and action doubles on real
// rigid bodies. Touches go in through the input module's injector, exactly as
// the phone's would, and every event-bus send is written down.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/input/UiPointerSource.h"
#include "game/core/Enums.h"
#include "game/core/IBreakable.h"
#include "game/core/IDraggable.h"

namespace wf {

class Animator;
class AudioManager;
class AudioSource;
class Camera;
class InputHandling;
class LineSmooth;
class TextureAnimate;
class WebThrowController;

namespace test {

// A grabbable that notes every call the web makes on it. Like the game's own
// grabbables it hands over the rigid body on its object and, when let go,
// puts the body's drag back to zero.
class DraggableDouble final : public Component, public IDraggable {
public:
    Enums::DragAxis axis = Enums::DragAxis::All;
    bool refuse = false; // Attach hands back nothing
    // "Attach", "Axis", "Rope:on:<type>", "Rope:off:<type>", "Release", in call order.
    mutable std::vector<std::string> journal;

    Enums::DragAxis GetMyDragAxis() const override;
    Rigidbody* Attach() override;
    void Release() override;
    void ShowAttachedRope(bool toShow, RopeType typeToShow) override;
    void OnPuppetCollisionEnter() override {}
    void OnPuppetCollisionExit() override {}

    int Count(const std::string& call) const;
    std::string Journal() const; // space-separated
};

class BreakableDouble final : public Component, public IBreakable {
public:
    int breaks = 0;
    void Break() override { ++breaks; }
};

// The target of a designer-bound event: counts the calls of Count.
class ActionCounter final : public Component {
public:
    int count = 0;
    void Count() { ++count; }
};

class InputTestScene : public ::testing::Test {
protected:
    static constexpr float Dt = 1.0f / 60;

    InputTestScene();
    ~InputTestScene() override;

    void Frame(int frames = 1);
    // Each injects, then runs one frame: what the finger did is what that frame sees.
    void Press(Vec2 screen);
    void MoveTo(Vec2 screen);
    void Lift();

    Vec2 ScreenOf(const Vec3& world) const;
    Vec2 ScreenCentre() const { return {270, 480}; }
    Vec2 EmptySpot() const { return {60, 120}; } // nothing of the scene lies under it
    Vec2 OnTheButton() const { return {470, 900}; }

    // A 1 m box with a free, weightless dynamic body.
    GameObject& MakeBody(const std::string& name, const Vec3& position);
    DraggableDouble& MakeDraggable(const std::string& name, const Vec3& position,
                                   Enums::DragAxis axis = Enums::DragAxis::All);
    // A 1 m box of static collision geometry.
    GameObject& MakeSolid(const std::string& name, const Vec3& position);

    // Event-bus sends as "Event:args", in order; Sends("OnStartInput") only those.
    std::vector<std::string> Sends(const std::string& event) const;
    bool IsLineShown() const;
    AudioSource& Sound(const std::string& slot) const;

    std::filesystem::path prefsDir;
    Engine engine;
    InputSystem& input;
    UiPointerSource pointer;
    InputInjector inject;
    LogCapture log;
    std::vector<std::string> sends;

    Camera* camera = nullptr;
    InputHandling* surface = nullptr;
    GameObject* settingsButton = nullptr;
    GameObject* audioObject = nullptr;
    AudioManager* audio = nullptr;
    GameObject* player = nullptr;
    WebThrowController* web = nullptr;
    Transform* pivot = nullptr;
    Transform* arm = nullptr;
    Transform* shootPos = nullptr;
    Animator* armAnimator = nullptr;
    LineSmooth* line = nullptr;
    TextureAnimate* streaming = nullptr;
};

} // namespace test
} // namespace wf
