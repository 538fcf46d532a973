/*
 * Checks where interface elements land on the screen, by building small trees of RectTransforms
 * under the fixture's canvas and comparing the result with rectangles worked out by hand. A test
 * sets anchors, pivot, position and size in canvas units, lets UpdateLayout, BuildDrawList or Tick
 * lay the tree out, and then reads screen rectangles in pixels from the lower-left corner. The
 * canvas, the engine and the screen size are shared within a test, so the loops over cases set the
 * screen again and destroy their elements before the next case.
 */
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace wf {
namespace {

using test::UiTestScene;

// The four checks are non-fatal, so one bad rectangle reports each side that is off. Callers widen
// the tolerance to 1e-2 where the numbers pass through a division or a rotation.
void ExpectRect(const UiRect& actual, const UiRect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

class Layout : public UiTestScene {
protected:
    // Without a parent the element goes directly under the canvas, so its anchors are fractions of
    // the canvas rectangle.
    RectTransform& Make(const std::string& name, Transform* parent = nullptr) {
        return RectTransform::CreateObject(name, parent ? parent : &canvas->GetTransform());
    }
};

TEST_F(Layout, TheCanvasScalesTheReferenceResolutionToTheScreen) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
        Vec2 canvasSize;
    };
    // With match 0 the scale is screen width / 1080, with match 1 it is screen height / 1920, and
    // the canvas size is the screen divided by the scale: 2400 / 1920 = 1.25 and 1080 / 1.25 =
    // 864. In between, the two ratios blend as powers, not as a plain average: 2160 / 1080 = 2 and
    // 1920 / 1920 = 1 give the square root of 2 at 0.5, where an average would give 1.5.
    const Case cases[] = {
        {{1080, 1920}, 0, 1, {1080, 1920}},
        {{540, 960}, 0, 0.5f, {1080, 1920}},
        {{1080, 2400}, 0, 1, {1080, 2400}},    // a taller phone: more room above and below
        {{1080, 2400}, 1, 1.25f, {864, 1920}}, // matched on height: narrower
        {{2160, 1920}, 0.5f, std::sqrt(2.0f), {2160 / std::sqrt(2.0f), 1920 / std::sqrt(2.0f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        UiSystem::Get().SetScreenSize(int(c.screen.x), int(c.screen.y));
        canvas->matchWidthOrHeight = c.match;
        // Scale and canvas size are read before UpdateLayout runs, so both have to follow the new
        // screen size and match value without a layout pass.
        EXPECT_NEAR(canvas->GetScaleFactor(), c.scale, 1e-4);
        EXPECT_NEAR(canvas->GetRect().width, c.canvasSize.x, 1e-2);
        EXPECT_NEAR(canvas->GetRect().height, c.canvasSize.y, 1e-2);
        // A full-screen element covers the screen exactly.
        RectTransform& full = Make("Full");
        full.Stretch();
        UiSystem::Get().UpdateLayout();
        ExpectRect(full.GetScreenRect(), {0, 0, c.screen.x, c.screen.y}, 1e-2f);
        engine.DestroyNow(full.GetGameObject());
    }
}

TEST_F(Layout, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        UiRect onScreen; // 1080 x 1920 screen
    };
    // Size is the anchor span plus sizeDelta, and the pivot sits at its own fraction of that span
    // plus anchoredPosition. For the bottom bar the width is 1080 - 100 = 980, the pivot is at x =
    // 540, and the left edge is 540 - 490 = 50. For the stretched case the size is 1040 x 1860
    // around (530, 950), which puts the corner at (10, 20).
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {490, 910, 100, 100}},
        {"moved from the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {100, 100}, {590, 860, 100, 100}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 50}, {870, 1860, 200, 50}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-100, 80}, {50, 20, 980, 80}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {-40, -60}, {10, 20, 1040, 1860}},
        {"pivot at its left edge", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {200, 100}, {540, 910, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform& rect = Make(c.what);
        rect.SetAnchors(c.anchorMin, c.anchorMax);
        rect.pivot = c.pivot;
        rect.anchoredPosition = c.anchoredPosition;
        rect.sizeDelta = c.sizeDelta;
        // A child stretched over it with a 10-unit inset on every side.
        RectTransform& child = Make("Child", &rect.GetTransform());
        child.Stretch({10, 10}, {-10, -10});
        // Both screens have the reference's 9:16 shape, so the canvas stays 1080 x 1920 units and
        // only the scale changes, from 1 to 0.5. That is why one expected rectangle, multiplied by
        // s, serves both.
        for (const Vec2 screen : {Vec2{1080, 1920}, Vec2{540, 960}}) {
            UiSystem::Get().SetScreenSize(int(screen.x), int(screen.y));
            UiSystem::Get().UpdateLayout();
            const float s = screen.x / 1080;
            const UiRect& e = c.onScreen;
            ExpectRect(rect.GetScreenRect(), {e.x * s, e.y * s, e.width * s, e.height * s});
            ExpectRect(child.GetScreenRect(), {(e.x + 10) * s, (e.y + 10) * s, (e.width - 20) * s, (e.height - 20) * s});
        }
        engine.DestroyNow(rect.GetGameObject());
    }
}

TEST_F(Layout, OffsetsAndStretchAgreeWithAnchoredPositionAndSize) {
    RectTransform& rect = Make("Bar");
    rect.SetAnchors({0, 0}, {1, 0});
    // An off-centre pivot makes the conversion matter: the offsets below mean a sizeDelta of (-80,
    // 80) and an anchored position of (10, 50), not the midpoint that a centred pivot would give.
    rect.pivot = {0.25f, 0.5f};
    rect.SetOffsetMin({30, 10});
    // Setting one corner must leave the other where it was, or the offset set first would read
    // back changed. The left edge is at 30 and the right edge at 1080 - 50 = 1030, hence the width
    // of 1000.
    rect.SetOffsetMax({-50, 90});
    EXPECT_EQ(rect.GetOffsetMin(), Vec2(30, 10));
    EXPECT_EQ(rect.GetOffsetMax(), Vec2(-50, 90));
    EXPECT_EQ(rect.GetSize(), Vec2(1080 - 80, 80));
    UiSystem::Get().UpdateLayout();
    ExpectRect(rect.GetScreenRect(), {30, 10, 1000, 80});
}

TEST_F(Layout, LocalPositionIsThePivotFromTheParentsPivot) {
    RectTransform& parent = Make("Parent");
    parent.pivot = {0, 0};
    parent.sizeDelta = {400, 400};
    parent.anchoredPosition = {-500, -900}; // its lower-left corner at screen (40, 60)
    RectTransform& child = Make("Child", &parent.GetTransform());
    child.SetAnchors({1, 1}, {1, 1});
    child.anchoredPosition = {-50, -20};
    child.sizeDelta = {20, 20};

    // The child's anchor is the parent's upper-right corner, (400, 400) from the parent's pivot;
    // adding (-50, -20) gives (350, 380).
    EXPECT_EQ(child.GetLocalPosition(), Vec3(350, 380, 0));
    child.SetLocalPosition({0, 0, 0}); // onto the parent's pivot, its lower-left corner
    EXPECT_EQ(child.GetAnchoredPosition(), Vec2(-400, -400));
    UiSystem::Get().UpdateLayout();
    // The child's pivot is now at screen (40, 60), and half of its 20 x 20 size is taken off on
    // each axis.
    ExpectRect(child.GetScreenRect(), {30, 50, 20, 20});

    // Centring as the shared helper does it, by tweening anchors and local
    // position; stepped here by hand.
    const Vec2 fromMin = child.GetAnchorMin(), fromMax = child.GetAnchorMax();
    const Vec3 fromLocal = child.GetLocalPosition();
    for (int step = 1; step <= 10; ++step) {
        const float t = float(step) / 10;
        child.SetAnchorMax(glm::mix(fromMax, Vec2(0.5f, 0.5f), t));
        child.SetAnchorMin(glm::mix(fromMin, Vec2(0.5f, 0.5f), t));
        // The local position is set after both anchors, because turning it into an anchored
        // position depends on where the anchors are. At the last step the anchor point is (200,
        // 200) from the parent's pivot, the same as the local position, which leaves an anchored
        // position of zero.
        child.SetLocalPosition(glm::mix(fromLocal, Vec3(200, 200, 0), t)); // the parent's centre, from its pivot
        engine.Tick(1.0f / 60);
    }
    ExpectRect(child.GetScreenRect(), {230, 250, 20, 20});
    EXPECT_EQ(child.GetAnchoredPosition(), Vec2(0, 0));
}

TEST_F(Layout, MovesOfTheTransformAreTakenBackAsTheAnchoredPosition) {
    RectTransform& knob = Make("Knob");
    knob.SetAnchors({0, 0.5f}, {0, 0.5f});
    knob.sizeDelta = {50, 50};
    knob.anchoredPosition = {100, 0};
    engine.Tick(1.0f / 60);
    // The knob's anchor is on the canvas's left edge, 540 units left of the centre the local
    // position is measured from, so 100 - 540 = -440.
    EXPECT_EQ(knob.GetTransform().GetLocalPosition(), Vec3(-440, 0, 0)) << "the layout wrote the local position";

    // A transform tween moving the knob's local X.
    knob.GetTransform().SetLocalPosition({-340, 0, 0});
    // The getter has to notice the moved transform by itself: -340 + 540 = 200. The plain field is
    // compared only after the Tick below, when the layout has taken the move over.
    EXPECT_EQ(knob.GetAnchoredPosition(), Vec2(200, 0)) << "read back before any layout";
    engine.Tick(1.0f / 60);
    EXPECT_EQ(knob.anchoredPosition, Vec2(200, 0));
    ExpectRect(knob.GetScreenRect(), {175, 935, 50, 50});

    // The screen changes: the anchored position holds, the local one follows.
    UiSystem::Get().SetScreenSize(1080, 2400);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(knob.anchoredPosition, Vec2(200, 0));
    // The anchor is at half height, so the knob's centre goes from y = 960 to 1200 and its lower
    // edge to 1175.
    ExpectRect(knob.GetScreenRect(), {175, 1175, 50, 50});
}

TEST_F(Layout, RotationAndScaleTurnTheElementAboutItsPivot) {
    UiImage& bar = MakeImage("Bar", 0, 0, 400, 100);
    RectTransform& rect = bar.GetRectTransform();
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = {0, 0};
    rect.GetTransform().SetLocalEulerAngles({0, 0, 90});
    UiSystem::Get().UpdateLayout();
    // A turned element reports the upright box around it: 400 x 100 about (540, 960) becomes 100 x
    // 400.
    ExpectRect(rect.GetScreenRect(), {490, 760, 100, 400}, 1e-2f);
    // The two points tell the turned shape from the unturned one. The first is 140 above the
    // centre, within the new half height of 200 but beyond the old 50; the second is 160 to the
    // right, within the old half width of 200 but beyond the new 50.
    EXPECT_EQ(UiSystem::Get().Raycast({540, 1100}), &bar.GetGameObject()) << "inside, turned";
    EXPECT_EQ(UiSystem::Get().Raycast({700, 960}), nullptr) << "where it was before the turn";

    rect.GetTransform().SetLocalEulerAngles({0, 0, 0});
    rect.GetTransform().SetLocalScale({2, 0.5f, 1});
    UiSystem::Get().UpdateLayout();
    ExpectRect(rect.GetScreenRect(), {140, 935, 800, 50}, 1e-2f);
    // Scales of 2 and 0.5 must give 0.5 here, neither their mean of 1.25 nor their product of 1.
    EXPECT_NEAR(rect.GetPixelScale(), 0.5f, 1e-5);
}

TEST_F(Layout, PlainObjectsPassTheirParentsRectangleThrough) {
    RectTransform& panel = Make("Panel");
    panel.sizeDelta = {600, 300};
    // This object is created without a RectTransform, so the stretched child below has to take its
    // rectangle from the panel, two levels up.
    GameObject& plain = GameObject::Create("Plain", &panel.GetTransform());
    RectTransform& inside = Make("Inside", &plain.GetTransform());
    inside.Stretch();
    UiSystem::Get().UpdateLayout();
    ExpectRect(inside.GetScreenRect(), panel.GetScreenRect());
    EXPECT_EQ(inside.GetParentRect(), panel.GetRect());
}

TEST_F(Layout, ANestedCanvasIsAnElementAndCanvasesDrawBySortingOrder) {
    // The fixture's canvas is older than Under, so creation order alone would draw Under last; the
    // higher sorting order has to put it first.
    canvas->sortingOrder = 1;
    Canvas& under = GameObject::Create("Under").AddComponent<Canvas>();
    UiImage& low = MakeImage("Low", 0, 0, 1080, 1920);
    low.GetTransform().SetParent(&under.GetTransform(), false);
    UiImage& high = MakeImage("High", 0, 0, 1080, 1920);
    RectTransform& nested = RectTransform::CreateObject("Nested", &high.GetTransform());
    nested.GetGameObject().AddComponent<Canvas>();
    // The nested canvas keeps its 100 x 100 size in the middle of High and does not grow to the
    // screen, so its lower-left corner is at (490, 910). InNested is expected there.
    nested.sizeDelta = {100, 100};
    UiImage& inNested = MakeImage("InNested", 0, 0, 10, 10, &nested.GetTransform());

    UiSystem::Get().BuildDrawList();
    const auto& commands = UiSystem::Get().GetDrawList().GetCommands();
    // Fatal on a mismatch, since the lines below index three commands.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].source, &low) << "sorting order 0 first";
    EXPECT_EQ(commands[1].source, &high);
    // InNested draws right after its ancestor High, as part of that canvas's tree.
    EXPECT_EQ(commands[2].source, &inNested);
    ExpectRect(inNested.GetRectTransform().GetScreenRect(), {490, 910, 10, 10});
    // Low and High both cover this point and InNested does not, so the hit must be the one drawn
    // later.
    EXPECT_EQ(UiSystem::Get().Raycast({500, 500}), &high.GetGameObject());
}

} // namespace
} // namespace wf
