#pragma once
// A screen-space canvas on a 1080 x 1920 screen (canvas units are pixels),
// a pointer fed by hand, and elements that write down the pointer
// notifications they get: the fixture every interface test builds on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/PointerFeed.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace wf::test {

// Notes each notification as "<object>:down", "<object>:up", "<object>:click".
class PointerRecorder final : public Component,
                              public IPointerDownHandler,
                              public IPointerUpHandler,
                              public IPointerClickHandler {
public:
    explicit PointerRecorder(std::vector<std::string>& journal) : _journal(journal) {}
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }

private:
    void Note(const char* what) { _journal.push_back(GetGameObject().GetName() + ":" + what); }
    std::vector<std::string>& _journal;
};

class UiTestScene : public ::testing::Test {
protected:
    void SetUp() override {
        UiSystem& ui = UiSystem::Get();
        ui.SetScreenSize(1080, 1920);
        ui.SetPointerSource(&pointer);
        canvas = &GameObject::Create("Canvas").AddComponent<Canvas>();
    }

    // An image covering [x0, x1] x [y0, y1] of the screen (pixels, bottom-up).
    UiImage& MakeImage(const std::string& name, float x0, float y0, float x1, float y1, Transform* parent = nullptr,
                       Color color = Color::White()) {
        RectTransform& rect = RectTransform::CreateObject(name, parent ? parent : &canvas->GetTransform());
        // Anchored at the parent's lower-left corner with a lower-left pivot:
        // positions below are measured from there.
        rect.SetAnchors({0, 0}, {0, 0});
        rect.pivot = {0, 0};
        rect.anchoredPosition = {x0, y0};
        rect.sizeDelta = {x1 - x0, y1 - y0};
        UiImage& image = rect.GetGameObject().AddComponent<UiImage>();
        image.color = color;
        return image;
    }
    // A group on a new full-screen object; children made under it share it.
    CanvasGroup& MakeGroup(const std::string& name, Transform* parent = nullptr) {
        RectTransform& rect = RectTransform::CreateObject(name, parent ? parent : &canvas->GetTransform());
        rect.Stretch();
        return rect.GetGameObject().AddComponent<CanvasGroup>();
    }
    PointerRecorder& Record(Component& on) { return on.GetGameObject().AddComponent<PointerRecorder>(journal); }

    void Tap(Vec2 at) {
        pointer.Press(at);
        engine.Tick(1.0f / 60);
        pointer.Release(at);
        engine.Tick(1.0f / 60);
    }
    std::string Journal() const {
        std::string out;
        for (const auto& line : journal) out += (out.empty() ? "" : " ") + line;
        return out;
    }

    Engine engine;
    PointerFeed pointer;
    Canvas* canvas = nullptr;
    std::vector<std::string> journal;
};

} // namespace wf::test
