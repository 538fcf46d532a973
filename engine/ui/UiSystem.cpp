/*
 * Keeps one flat list of graphics, rebuilt by each layout pass, and reads it in both directions:
 * forwards to draw, backwards to find what the pointer hits. Layout walks down from each root
 * canvas and hands every child its parent's rectangle, matrix and group effect. Pointer routing
 * takes the hit from that list and then climbs the object tree to find a handler. A press lives
 * across frames in the press members, from Press until Release. Objects are held through Ref,
 * because a handler may destroy them between two steps.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace wf {
namespace {

bool Handles(const Component& c) { return c.HasAwoken() && c.IsActiveAndEnabled(); }

// The object at or above `from` with a live component implementing T.
template <class T> GameObject* FindHandler(GameObject& from) {
    // The climb starts at the hit object itself, so the nearest handler wins: a plain label inside
    // a button leads to the button.
    for (Transform* t = &from.GetTransform(); t; t = t->GetParent()) {
        GameObject& object = t->GetGameObject();
        for (const auto& c : object.GetAllComponents())
            if (dynamic_cast<T*>(c.get()) && Handles(*c)) return &object;
    }
    return nullptr;
}

// Calls every live T on the object. Handlers may destroy or disable things;
// each is checked just before its call.
template <class T, class F> void Send(GameObject& object, F&& call) {
    // Targets are gathered before the first call, because a handler that adds or removes
    // components would change the list being walked.
    std::vector<Ref<Component>> targets;
    for (const auto& c : object.GetAllComponents())
        if (dynamic_cast<T*>(c.get()) && Handles(*c)) targets.emplace_back(c.get());
    for (Ref<Component>& ref : targets)
        if (Component* c = ref.Get(); c && Handles(*c)) call(*dynamic_cast<T*>(c));
}

} // namespace

UiSystem::UiSystem(Engine& engine) : _engine(engine) {}
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Get() { return Engine::Current().GetSystem<UiSystem>(); }

void UiSystem::SetScreenSize(int width, int height) {
    // Sizes below one pixel become 1, so 0 x 600 is stored as 1 x 600 and neither side is ever
    // empty.
    _screenSize = {float(std::max(1, width)), float(std::max(1, height))};
}

void UiSystem::SetPointerSource(IPointerSource* source) {
    // Read every frame in RoutePointer, so the source must stay alive until it is replaced or set
    // to nullptr.
    _pointerSource = source;
    RunAfterOtherSystems();
}

void UiSystem::SetRenderer(std::unique_ptr<UiRenderer> renderer) {
    _renderer = std::move(renderer);
    RunAfterOtherSystems();
}

void UiSystem::RunAfterOtherSystems() {
    _engine.RemoveSystem(*this);
    _engine.AddSystem(*this);
}

void UiSystem::Register(Canvas& canvas) {
    // A second entry for the same canvas would lay it out and draw it twice in every pass.
    if (std::find(_canvases.begin(), _canvases.end(), &canvas) == _canvases.end()) _canvases.push_back(&canvas);
}
void UiSystem::Unregister(Canvas& canvas) { std::erase(_canvases, &canvas); }

void UiSystem::Register(Selectable& selectable) {
    if (std::find(_selectables.begin(), _selectables.end(), &selectable) == _selectables.end())
        _selectables.push_back(&selectable);
}
void UiSystem::Unregister(Selectable& selectable) { std::erase(_selectables, &selectable); }

// ---- layout ------------------------------------------------------------------

void UiSystem::UpdateLayout() {
    _drawn.clear();
    std::vector<Canvas*> order = _canvases;
    // A copy is sorted so that _canvases keeps its registration order, which the stable sort uses
    // to break ties. Canvases A, B, C with orders 1, 0, 0 come out as B, C, A, so A is drawn last,
    // on top.
    std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* canvas : order) {
        if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
        GameObject& root = canvas->GetGameObject();
        Frame frame;
        frame.rect = canvas->GetRect();
        frame.toScreen = canvas->GetCanvasToScreen();
        // Only groups above the root are resolved here. LayOut applies the root's own group, so
        // starting from the root would count it twice.
        const Transform* above = root.GetTransform().GetParent();
        frame.groups = above ? CanvasGroup::Resolve(above->GetGameObject()) : CanvasGroup::Effect{};
        LayOut(root, frame, true);
    }
}

// Adds an object's graphics before visiting its children, so children cover their parent and later
// siblings cover earlier ones. An inactive object ends the walk for its whole subtree; one without
// a RectTransform passes its parent's rectangle and matrix on unchanged.
void UiSystem::LayOut(GameObject& object, const Frame& parent, bool isCanvasRoot) {
    if (!object.IsActiveInHierarchy()) return;
    Frame here = parent;
    here.groups = CanvasGroup::Apply(object, parent.groups);
    if (RectTransform* rect = object.GetComponent<RectTransform>()) {
        if (isCanvasRoot) rect->ApplyCanvasLayout(parent.rect, parent.toScreen);
        else rect->ApplyLayout(parent.rect, parent.toScreen);
        here.rect = rect->GetLayoutRect();
        here.toScreen = rect->GetLocalToScreen();
    }
    object.ForEachComponent<Graphic>([&](Graphic& graphic) {
        if (!Handles(graphic)) return;
        // Opacity plays no part in this choice: a graphic faded to nothing still goes into the
        // list and can still catch the pointer.
        const bool catches = graphic.raycastTarget && here.groups.blocksRaycasts;
        _drawn.push_back({Ref<Graphic>(&graphic), here.groups.alpha, catches});
    });
    for (Transform* child : object.GetTransform().GetChildren()) LayOut(child->GetGameObject(), here, false);
}

GameObject* UiSystem::Raycast(Vec2 screenPoint) const {
    for (auto it = _drawn.rbegin(); it != _drawn.rend(); ++it) {
        if (!it->catches) continue;
        Graphic* graphic = it->graphic.Get();
        // Checked again because the list may be older than the call: a graphic can be disabled or
        // destroyed after the layout that listed it.
        if (graphic && Handles(*graphic) && graphic->GetRectTransform().ContainsScreenPoint(screenPoint))
            return &graphic->GetGameObject();
    }
    return nullptr;
}

// ---- pointer -------------------------------------------------------------------

void UiSystem::OnFrameStart() {
    UpdateLayout();
    RoutePointer();
}

void UiSystem::RoutePointer() {
    PointerState state;
    state.present = false;
    if (_pointerSource) state = _pointerSource->GetPointerState();
    // Refreshed before Press and Release, which both read _hit as the current target.
    _hit.Reset(state.present ? Raycast(state.position) : nullptr);
    _pointerOverUi = _hit.Get() != nullptr;
    if (_pressActive) _press.position = state.position;
    // Down is handled before up, so a tap that starts and ends within one frame still gives a full
    // press and click.
    if (state.down) Press(state);
    if (state.up && _pressActive) Release(state);
    // A press whose release never came (the source was replaced, the app lost
    // the touch): close it so its owner is not left held down.
    if (_pressActive && !state.held && !state.down) Release(state);
}

void UiSystem::Press(const PointerState& state) {
    // A press still open is closed first, so its object gets its pointer-up before the new press
    // overwrites the handlers.
    if (_pressActive) Release(state);
    _press = PointerEventData{};
    _press.position = _press.pressPosition = state.position;
    _press.target = _hit;
    _pressActive = true;
    GameObject* hit = _hit.Get();
    _pressOnUi = hit != nullptr;
    _pressHandler.Reset();
    _clickHandler.Reset();
    if (!hit) return;
    GameObject* down = FindHandler<IPointerDownHandler>(*hit);
    _clickHandler.Reset(FindHandler<IPointerClickHandler>(*hit));
    // With no down handler above the hit, the click handler's object stands in, so it still
    // receives the pointer-up at release.
    _pressHandler.Reset(down ? down : _clickHandler.Get());
    _press.pressTarget = _pressHandler;
    if (down) Send<IPointerDownHandler>(*down, [&](IPointerDownHandler& h) { h.OnPointerDown(_press); });
}

void UiSystem::Release(const PointerState& state) {
    _pressActive = false;
    // Handlers get a copy with the release position and target; pressPosition still tells where
    // the press began.
    PointerEventData data = _press;
    data.position = state.position;
    data.target = _hit;
    Ref<GameObject> clickHandler = _clickHandler;
    if (GameObject* pressed = _pressHandler.Get())
        Send<IPointerUpHandler>(*pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Looked up only after the pointer-up calls: if one of them destroyed the object, this is null
    // and no click follows.
    GameObject* click = clickHandler.Get();
    GameObject* over = _hit.Get();
    // Compares the objects that would take the click, not the elements hit, so pressing a button's
    // label and releasing over its icon still clicks.
    if (click && over && FindHandler<IPointerClickHandler>(*over) == click)
        Send<IPointerClickHandler>(*click, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    _pressHandler.Reset();
    _clickHandler.Reset();
}

// ---- drawing -------------------------------------------------------------------

void UiSystem::BuildDrawList() {
    UpdateLayout();
    // Tints come before the Draw calls below, so the list is built with this frame's colours.
    for (Selectable* s : _selectables) s->RefreshTint();
    _drawList.Clear();
    for (const Drawn& d : _drawn)
        if (Graphic* graphic = d.graphic.Get()) graphic->Draw(_drawList, d.opacity);
}

void UiSystem::OnRender() {
    BuildDrawList();
    if (_renderer) _renderer->Render(_drawList, int(_screenSize.x), int(_screenSize.y));
}

} // namespace wf
