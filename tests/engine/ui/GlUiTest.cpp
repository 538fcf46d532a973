#include <gtest/gtest.h>

#include <cmath>

#include <SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GlUiRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "tools/sandboxes/SamplePanel.h"

namespace wf {
namespace {

constexpr Color Sky{0.2f, 0.4f, 0.8f, 1};

float Distance(Color a, Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// A 270 x 480 offscreen window (a quarter of the reference resolution): the
// render module clears it with a camera's sky, then the interface draws.
class GlUi : public ::testing::Test {
protected:
    static constexpr int Width = 270, Height = 480;

    void SetUp() override {
        // Video and the GL library stay loaded for the whole program: Mesa
        // leaks a little each time it is unloaded and loaded again.
        static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        ASSERT_TRUE(videoUp) << SDL_GetError();
        WindowOptions options;
        options.width = Width;
        options.height = Height;
        options.hidden = true;
        options.title = "ui test";
        window = Window::Open(options);
        ASSERT_NE(window, nullptr) << "no offscreen GL window (is SDL_VIDEODRIVER=offscreen set?)";
        engine = std::make_unique<Engine>();
    }
    // The render system and the UI system, in the order given.
    void Wire(bool uiMadeFirst) {
        if (uiMadeFirst) UiSystem::Get();
        auto& render = engine->GetSystem<RenderSystem>();
        render.SetBackend(std::make_unique<GlBackend>(*window));
        UiSystem& ui = UiSystem::Get();
        ui.SetScreenSize(window->GetDrawableWidth(), window->GetDrawableHeight());
        std::string error;
        auto renderer = GlUiRenderer::Create(error);
        ASSERT_NE(renderer, nullptr) << error;
        ui.SetRenderer(std::move(renderer));

        GameObject& cam = GameObject::Create("Camera");
        cam.GetTransform().SetPosition({0, 0, -10});
        cam.AddComponent<Camera>().backgroundColor = Sky;
        canvas = &GameObject::Create("Canvas").AddComponent<Canvas>();
    }
    void TearDown() override {
        engine.reset(); // its GL objects before the context
        window.reset();
    }

    // In canvas units of the 1080 x 1920 reference, from the lower-left corner.
    UiImage& MakeImage(const std::string& name, Vec2 min, Vec2 max, Color color, Transform* parent = nullptr) {
        RectTransform& rect = RectTransform::CreateObject(name, parent ? parent : &canvas->GetTransform());
        rect.SetAnchors({0, 0}, {0, 0});
        rect.pivot = {0, 0};
        rect.anchoredPosition = min;
        rect.sizeDelta = max - min;
        UiImage& image = rect.GetGameObject().AddComponent<UiImage>();
        image.color = color;
        return image;
    }
    Image Frame(const std::string& name) {
        engine->Tick(1.0f / 60);
        Image image;
        EXPECT_TRUE(engine->GetSystem<RenderSystem>().GetBackend().ReadPixels(image));
        image.SavePng(std::string(WEBFLING_TEST_BINARY_DIR) + "/" + name + ".png");
        return image;
    }
    // A screen pixel, bottom-up as the engine counts them.
    static Color At(const Image& image, int x, int y) { return image.GetPixel(x, Height - 1 - y); }

    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;
    Canvas* canvas = nullptr;
};

TEST_F(GlUi, ImagesFillsAndFadedGroupsLandOverTheScene) {
    Wire(false);
    MakeImage("Red", {0, 0}, {540, 960}, {1, 0, 0, 1});
    UiImage& bar = MakeImage("GreenBar", {540, 0}, {1080, 960}, {0, 1, 0, 1});
    bar.type = UiImage::Type::Filled;
    bar.fillAmount = 0.5f;
    RectTransform& faded = RectTransform::CreateObject("Faded", &canvas->GetTransform());
    faded.Stretch();
    faded.GetGameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    MakeImage("HalfWhite", {540, 960}, {1080, 1920}, Color::White(), &faded.GetTransform());
    UiImage& ring = MakeImage("Ring", {80, 1040}, {460, 1420}, {1, 1, 0, 1});
    ring.type = UiImage::Type::Filled;
    ring.fillMethod = UiImage::FillMethod::Radial360;
    ring.fillOrigin = UiImage::Origin::RadialTop;
    ring.fillAmount = 0.25f; // clockwise from the top: the upper-right quarter

    const Image frame = Frame("ui_images");
    struct Case {
        const char* what;
        int x, y;
        Color expected;
    };
    const Case cases[] = {
        {"red quadrant", 60, 100, {1, 0, 0, 1}},
        {"filled half of the bar", 160, 100, {0, 1, 0, 1}},
        {"unfilled half: the sky", 250, 100, Sky},
        {"half-faded white over the sky", 200, 400, {0.6f, 0.7f, 0.9f, 1}},
        {"the ring's quarter", 90, 330, {1, 1, 0, 1}},
        {"outside the ring's quarter", 40, 330, Sky},
        {"nothing drawn", 60, 460, Sky},
    };
    for (const Case& c : cases) EXPECT_LT(Distance(At(frame, c.x, c.y), c.expected), 0.02f) << c.what;
    // Edges land on the pixel: the bar's green ends at x = 135 + 135 / 2.
    EXPECT_LT(Distance(At(frame, 201, 100), {0, 1, 0, 1}), 0.02f);
    EXPECT_LT(Distance(At(frame, 203, 100), Sky), 0.02f);
}

TEST_F(GlUi, TheInterfaceStaysOnTopWhicheverSystemWasMadeFirst) {
    Wire(true); // the UI system existed before the render system
    MakeImage("Panel", {0, 0}, {1080, 1920}, {1, 0, 1, 1});
    const Image frame = Frame("ui_over_scene");
    EXPECT_LT(Distance(At(frame, 135, 240), {1, 0, 1, 1}), 0.02f) << "the sky was drawn first, then the interface";
}

TEST_F(GlUi, LabelsPutInkInsideTheirRectangleOnly) {
    Wire(false);
    UiImage& card = MakeImage("Card", {80, 1200}, {1000, 1700}, Color::White());
    RectTransform& labelRect = RectTransform::CreateObject("Label", &card.GetTransform());
    labelRect.Stretch({20, 20}, {-20, -20});
    Text& label = labelRect.GetGameObject().AddComponent<Text>();
    label.text = "WEB\nFLING";
    label.fontSize = 160;
    label.color = Color::Black();
    label.alignment = TextAnchor::MiddleCenter;

    const Image frame = Frame("ui_text");
    // The card on screen: x 20..250, y 300..425. Ink inside, none outside.
    int ink = 0, strayInk = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const Color c = At(frame, x, y);
            const bool dark = c.r + c.g + c.b < 1.0f;
            const bool inCard = x >= 20 && x < 250 && y >= 300 && y < 425;
            if (dark && inCard) ++ink;
            if (dark && !inCard) ++strayInk;
        }
    EXPECT_GT(ink, 800) << "two lines of large letters";
    EXPECT_EQ(strayInk, 0);
    // The middle of the 'W' stroke area is not blank card: some ink in its top row.
    int inkInTopLine = 0;
    for (int x = 60; x < 210; ++x)
        if (At(frame, x, 390).r < 0.5f) ++inkInTopLine;
    EXPECT_GT(inkInTopLine, 10);

    // A new text the next frame replaces the old one.
    label.text = "";
    const Image blank = Frame("ui_text_cleared");
    for (int x = 20; x < 250; x += 5) EXPECT_GT(At(blank, x, 390).r, 0.98f);
}

TEST_F(GlUi, TheSamplePanelDraws) {
    Wire(false);
    SamplePanelOptions options;
    options.assetRoot = WEBFLING_ASSET_ROOT;
    SamplePanel& panel = BuildSamplePanel(options);
    const Image frame = Frame("ui_sample_panel");
    // Backdrop dims the sky; the body and the orange button are where they belong.
    EXPECT_LT(Distance(At(frame, 5, 5), {0.13f, 0.26f, 0.52f, 1}), 0.03f);
    UiSystem::Get().UpdateLayout();
    const Vec2 button = panel.button->GetGameObject().GetComponent<RectTransform>()->GetScreenRect().GetCenter();
    EXPECT_LT(Distance(At(frame, int(button.x) - 60, int(button.y)), {1.0f, 0.55f, 0.12f, 1}), 0.03f);
}

} // namespace
} // namespace wf
