#pragma once
// The engine's interface: lays out every root canvas, routes the pointer to
// elements and draws them over the game. One per engine (UiSystem::Get()).
//
// Frame work, in the engine's phases:
// - frame start (after input is latched, before any Update): lay out, read
//   the pointer source, find the element under the pointer and deliver this
//   frame's pointer-down, pointer-up and click notifications. The game's
//   Update of the same frame therefore sees their effects.
// - render (after the 3D cameras): lay out again (things moved in Update and
//   tweens), build the draw list, hand it to the renderer if there is one.
// For that order the UI system must come after the input and render systems
// in the engine's list; SetPointerSource and SetRenderer re-add it at the
// end, so the app wires it last.
//
// Pointer routing: the element hit is the top-most graphic under the pointer
// (drawn last) that is a raycast target and not inside a group with
// blocksRaycasts off; what lies under it never sees the pointer. A press goes
// to the nearest object, from the hit element up, with a down handler (or
// else a click handler); the release goes to that same object wherever the
// pointer is then, and a click follows when the release is over the element
// that would take a click at the press. Interactability never moves the
// pointer: a control in a non-interactable group is hit as usual and ignores it.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IPointerSource.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRenderer.h"

namespace wf {

class Canvas;
class GameObject;
class Graphic;
class Selectable;

class UiSystem final : public EngineSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    // The current engine's UI system, made on first use.
    static UiSystem& Get();

    // The framebuffer in pixels; portrait 1080 x 1920 until told otherwise.
    // The app passes the window's drawable size, again whenever it changes.
    void SetScreenSize(int width, int height);
    Vec2 GetScreenSize() const { return _screenSize; }

    // Not owned; nullptr: no pointer (nothing is hovered or pressed).
    void SetPointerSource(IPointerSource* source);
    void SetRenderer(std::unique_ptr<UiRenderer> renderer);
    UiRenderer* GetRenderer() const { return _renderer.get(); }
    // Re-adds the system at the end of the engine's list: after the systems
    // that exist now (input, render). Set-up only, not from inside a frame.
    void RunAfterOtherSystems();

    // This frame's pointer is over an element that catches it.
    bool IsPointerOverUi() const { return _pointerOverUi; }
    // The press in progress (or the last one) began on an element.
    bool IsPressOnUi() const { return _pressOnUi; }
    GameObject* GetPointerTarget() const { return _hit.Get(); }

    // The top-most element catching a screen point, by the last layout.
    GameObject* Raycast(Vec2 screenPoint) const;
    // Lays out every root canvas now (both frame phases do it themselves).
    void UpdateLayout();
    // Rebuilds the draw list now (the render phase does it).
    void BuildDrawList();
    const UiDrawList& GetDrawList() const { return _drawList; }

    void OnFrameStart() override;
    void OnRender() override;

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void Register(Selectable& selectable);
    void Unregister(Selectable& selectable);

private:
    struct Drawn {
        Ref<Graphic> graphic;
        float opacity; // the groups' alphas multiplied
        bool catches;  // a raycast target under blocking groups only
    };
    // What a parent hands its children during layout.
    struct Frame {
        UiRect rect;
        glm::mat3 toScreen{1};
        CanvasGroup::Effect groups;
    };
    void LayOut(GameObject& object, const Frame& parent, bool isCanvasRoot);
    void RoutePointer();
    void Press(const PointerState& state);
    void Release(const PointerState& state);

    Engine& _engine;
    Vec2 _screenSize{1080, 1920};
    IPointerSource* _pointerSource = nullptr;
    std::unique_ptr<UiRenderer> _renderer;
    std::vector<Canvas*> _canvases; // in the order enabled
    std::vector<Selectable*> _selectables;
    std::vector<Drawn> _drawn;      // last layout, in drawing order
    UiDrawList _drawList;

    Ref<GameObject> _hit;
    bool _pointerOverUi = false;
    bool _pressOnUi = false;
    bool _pressActive = false;
    PointerEventData _press;          // the press in progress
    Ref<GameObject> _pressHandler;    // took the down (or would take the click)
    Ref<GameObject> _clickHandler;    // would take a click
};

} // namespace wf
