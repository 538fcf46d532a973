/*
 * Checks what the UI turns into triangles: the colours, shapes and glyphs of the draw list that
 * UiSystem builds from images, labels, buttons and toggles. The tests place elements through the
 * scene fixture, change their fields and rebuild the list. They then look up an element's own
 * commands by its source and compare colour, triangle count, covered area or bounds. Values a
 * build works out, such as a label's line count, must be read after building, since changing a
 * field alone doesn't refresh them. Where pointer input matters, a tick or a tap goes between the
 * change and the check.
 */
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestScene.h"

namespace wf {
namespace {

using test::UiTestScene;

class DrawList : public UiTestScene {
protected:
    // Rebuilds without running a frame, so a field changed on the line before is already in the
    // list.
    const UiDrawList& Build() {
        UiSystem::Get().BuildDrawList();
        return UiSystem::Get().GetDrawList();
    }
    // The colour the element's vertices carry (all the same for one element).
    Color VertexColor(const Graphic& g) {
        // Looks for the element's first command, then goes through the index buffer to one of its
        // vertices. A fully faded element has no command; that is recorded as a failure and a
        // default colour is returned, so the calling test carries on.
        const UiDrawList& list = Build();
        for (const UiDrawCommand& c : list.GetCommands())
            if (c.source == &g) return list.GetVertices()[list.GetIndices()[c.firstIndex]].color;
        ADD_FAILURE() << "not drawn";
        return {};
    }
    // Borrows an image's object for its rectangle, given by its lower-left and upper-right
    // corners. The image is disabled, or its own quad would be drawn behind the glyphs.
    Text& MakeText(const std::string& value, float x0, float y0, float x1, float y1) {
        UiImage& holder = MakeImage("Label", x0, y0, x1, y1);
        GameObject& go = holder.GetGameObject();
        holder.SetEnabled(false); // only its rectangle is wanted
        Text& text = go.AddComponent<Text>();
        text.text = value;
        text.color = Color::Black();
        return text;
    }
};

TEST_F(DrawList, GroupOpacitiesMultiplyDownTheTree) {
    CanvasGroup& outer = MakeGroup("Outer");
    CanvasGroup& inner = MakeGroup("Inner", &outer.GetTransform());
    // The alpha of 0.8 is the image's own and is multiplied in after the groups' values.
    UiImage& image = MakeImage("Image", 0, 0, 100, 100, &inner.GetTransform(), {1, 0.5f, 0.25f, 0.8f});
    UiImage& beside = MakeImage("Beside", 200, 0, 300, 100, &outer.GetTransform());

    struct Case {
        float outerAlpha, innerAlpha;
        bool innerIgnoresParents;
        float imageAlpha, besideAlpha;
    };
    // Row two: 0.5 * 0.5 * 0.8 = 0.2. In rows three and four the inner group ignores its parents,
    // so the outer 0.5 drops out: 0.25 * 0.8 = 0.2 and 1 * 0.8 = 0.8. The image beside it is only
    // under the outer group and follows that alone.
    const Case cases[] = {
        {1, 1, false, 0.8f, 1},
        {0.5f, 0.5f, false, 0.2f, 0.5f},
        {0.5f, 0.25f, true, 0.2f, 0.5f},
        {0.5f, 1, true, 0.8f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outerAlpha << " x " << c.innerAlpha
                                        << (c.innerIgnoresParents ? " (ignoring)" : ""));
        outer.alpha = c.outerAlpha;
        inner.alpha = c.innerAlpha;
        inner.ignoreParentGroups = c.innerIgnoresParents;
        const Color got = VertexColor(image);
        EXPECT_FLOAT_EQ(got.a, c.imageAlpha);
        EXPECT_FLOAT_EQ(got.r, 1);
        EXPECT_FLOAT_EQ(got.g, 0.5f) << "opacity scales alpha, not the colour";
        EXPECT_FLOAT_EQ(VertexColor(beside).a, c.besideAlpha);
        // Resolve gives the groups' share without the image's own alpha; the product has to agree
        // with what was written into the vertices.
        EXPECT_FLOAT_EQ(CanvasGroup::Resolve(image.GetGameObject()).alpha * image.color.a, c.imageAlpha);
    }

    // The last case left this on, and the inner group would then shut out the outer alpha of 0 set
    // next.
    inner.ignoreParentGroups = false;
    outer.alpha = 0;
    EXPECT_EQ(Build().CountTriangles(&image), 0u) << "fully faded elements add nothing";
    EXPECT_EQ(UiSystem::Get().Raycast({50, 50}), &image.GetGameObject()) << "but still catch the pointer";
}

TEST_F(DrawList, InteractabilityOfGroupsReachesNestedControls) {
    CanvasGroup& outer = MakeGroup("Outer");
    CanvasGroup& inner = MakeGroup("Inner", &outer.GetTransform());
    UiImage& face = MakeImage("Face", 0, 0, 100, 100, &inner.GetTransform());
    Button& button = face.GetGameObject().AddComponent<Button>();

    EXPECT_TRUE(button.IsInteractable());
    EXPECT_EQ(VertexColor(face), Color::White());
    // The button sits two groups below this one, so the setting has to pass through the inner
    // group.
    outer.interactable = false;
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_EQ(VertexColor(face), button.disabledColor) << "shown disabled";
    inner.ignoreParentGroups = true;
    EXPECT_TRUE(button.IsInteractable());
    inner.ignoreParentGroups = false;
    // The outer group still says not interactable, but it is switched off as a component and is
    // left out, so the button works again. The press that follows depends on this.
    outer.SetEnabled(false);
    EXPECT_TRUE(button.IsInteractable()) << "a disabled group has no say";

    // Held down it is tinted as pressed, and back when released.
    pointer.Press({50, 50});
    // The pointer is read during a tick; a rebuild alone wouldn't see the press.
    engine.Tick(1.0f / 60);
    EXPECT_EQ(VertexColor(face), button.pressedColor);
    pointer.Release({50, 50});
    engine.Tick(1.0f / 60);
    EXPECT_EQ(VertexColor(face), button.normalColor);
}

TEST_F(DrawList, FilledImagesDrawOnlyTheirFilledPart) {
    struct Case {
        const char* what;
        UiImage::FillMethod method;
        // A plain number because its meaning depends on the method: a side for the straight fills,
        // a starting direction for the radial one.
        int origin;
        bool clockwise;
        float amount;
        // The full image covers 80,000. The radial rows come out as exact shares because the sweep
        // is stretched with the rectangle: an eighth from the top ends at the upper-right corner,
        // a triangle of 200 * 100 / 2 = 10,000. A true 45 degrees would cover only 5,000.
        float area;              // of 400 x 200
        Vec2 boundsMin, boundsMax; // offsets from the image's lower-left corner
    };
    using M = UiImage::FillMethod;
    const Case cases[] = {
        {"left half", M::Horizontal, UiImage::Origin::Left, true, 0.5f, 40000, {0, 0}, {200, 200}},
        {"right quarter", M::Horizontal, UiImage::Origin::Right, true, 0.25f, 20000, {300, 0}, {400, 200}},
        {"top quarter", M::Vertical, UiImage::Origin::Top, true, 0.25f, 20000, {0, 150}, {400, 200}},
        {"bottom, full", M::Vertical, UiImage::Origin::Bottom, true, 1, 80000, {0, 0}, {400, 200}},
        {"radial half from the bottom, clockwise: the left half", M::Radial360, UiImage::Origin::RadialBottom, true, 0.5f,
         40000, {0, 0}, {200, 200}},
        {"radial half from the top, counter-clockwise: the left half", M::Radial360, UiImage::Origin::RadialTop, false,
         0.5f, 40000, {0, 0}, {200, 200}},
        {"radial quarter from the right, counter-clockwise", M::Radial360, UiImage::Origin::RadialRight, false, 0.25f,
         20000, {200, 100}, {400, 200}},
        {"radial three quarters", M::Radial360, UiImage::Origin::RadialLeft, true, 0.75f, 60000, {0, 0}, {400, 200}},
        {"radial eighth from the top, clockwise", M::Radial360, UiImage::Origin::RadialTop, true, 0.125f, 10000,
         {200, 100}, {400, 200}},
        {"empty", M::Horizontal, UiImage::Origin::Left, true, 0, 0, {0, 0}, {0, 0}},
    };
    // 400 by 200 with its corner at (100, 300), which is subtracted below to get the offsets in
    // the table.
    UiImage& image = MakeImage("Bar", 100, 300, 500, 500);
    image.type = UiImage::Type::Filled;
    // The same image goes through the whole table, so each case sets every fill field and nothing
    // carries over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.SetFillAmount(c.amount);
        const UiDrawList& list = Build();
        EXPECT_NEAR(list.CoveredArea(&image), c.area, 1);
        Vec2 lo, hi;
        // An empty fill draws nothing, so there are no bounds to compare.
        if (c.area == 0) {
            EXPECT_FALSE(list.GetBounds(&image, lo, hi));
            continue;
        }
        ASSERT_TRUE(list.GetBounds(&image, lo, hi));
        EXPECT_NEAR(lo.x - 100, c.boundsMin.x, 1e-3);
        EXPECT_NEAR(lo.y - 300, c.boundsMin.y, 1e-3);
        EXPECT_NEAR(hi.x - 100, c.boundsMax.x, 1e-3);
        EXPECT_NEAR(hi.y - 300, c.boundsMax.y, 1e-3);
    }

    // Texture coordinates follow the fill: a left half samples the left half.
    image.fillMethod = M::Horizontal;
    // The table ended on an amount of 0, so the fill is set up again here.
    image.fillOrigin = UiImage::Origin::Left;
    image.SetFillAmount(0.5f);
    image.sprite = std::make_shared<UiTexture>(4, 4, Color::White());
    const UiDrawList& list = Build();
    // With a single command in the list, the vertices scanned below can only be this image's.
    ASSERT_EQ(list.GetCommands().size(), 1u);
    EXPECT_EQ(list.GetCommands()[0].texture, image.sprite);
    float maxU = 0;
    for (const UiVertex& v : list.GetVertices()) maxU = std::max(maxU, v.uv.x);
    // Squeezing the whole texture into the left half would give 1 here.
    EXPECT_FLOAT_EQ(maxU, 0.5f);
}

TEST_F(DrawList, LabelsDrawOneQuadPerVisibleGlyphAndFollowTheirText) {
    Text& label = MakeText("Hello", 100, 100, 1000, 300);
    // Five letters with two triangles each.
    EXPECT_EQ(Build().CountTriangles(&label), 10u);

    struct Case {
        const char* text;
        size_t glyphs;
        int lines;
    };
    // Spaces and line breaks take no quad: "Level 12" has eight characters but seven glyphs. The
    // two bytes of the accented letter are one glyph in UTF-8. The invalid byte still draws one
    // glyph, 6 + 1 + 4 = 11, and an empty text has no lines at all.
    for (const Case& c : {Case{"Level 12", 7, 1}, Case{"two\nlines", 8, 2}, Case{"caf\xc3\xa9", 4, 1},
                          Case{"broken \xff byte", 11, 1}, Case{"", 0, 0}}) {
        SCOPED_TRACE(c.text);
        label.SetText(c.text); // a new text every frame
        // Here the tick has to rebuild the list by itself; the next line reads it without calling
        // Build.
        engine.Tick(1.0f / 60);
        EXPECT_EQ(UiSystem::Get().GetDrawList().CountTriangles(&label), 2 * c.glyphs);
        EXPECT_EQ(label.GetLineCount(), c.lines);
    }
    // Both texts used below have been drawn at this size already, so drawing them again must add
    // no glyphs to the font.
    const size_t cached = Font::Default()->GetGlyphCount();
    label.SetText("Hello");
    Build();
    label.SetText("Level 12");
    Build();
    EXPECT_EQ(Font::Default()->GetGlyphCount(), cached) << "glyphs already made are reused";
}

TEST_F(DrawList, AMovedLabelKeepsItsLinesAndAResizedOneWrapsAnew) {
    // The layout is kept between frames; what it depends on must still reach it.
    Text& label = MakeText("the quick brown fox jumps", 100, 100, 1000, 1000);
    label.fontSize = 40;
    Build();
    ASSERT_EQ(label.GetLineCount(), 1);
    Vec2 lo, hi, movedLo, movedHi;
    ASSERT_TRUE(Build().GetBounds(&label, lo, hi));
    // The rectangle is moved and resized without touching the text, which is the case a kept
    // layout could miss.
    RectTransform& rect = *label.GetGameObject().GetComponent<RectTransform>();
    rect.SetAnchoredPosition(rect.anchoredPosition + Vec2(50, -30));
    ASSERT_TRUE(Build().GetBounds(&label, movedLo, movedHi));
    // Glyphs are snapped to whole pixels, so the shift may be out by up to one.
    EXPECT_NEAR(movedLo.x - lo.x, 50, 1.01f) << "the glyphs travel with their rectangle";
    EXPECT_NEAR(movedLo.y - lo.y, -30, 1.01f);
    // The lines themselves must come out unchanged by a move.
    EXPECT_NEAR((movedHi - movedLo).x, (hi - lo).x, 0.01f);

    // Narrows the rectangle from 900 to 300 and leaves its height.
    rect.SetSizeDelta({300, rect.GetSizeDelta().y});
    Build();
    EXPECT_GE(label.GetLineCount(), 2) << "narrower: wrapped again";
    // The font size also feeds the layout: at half the size more words fit on a line, so there
    // must be fewer lines.
    label.fontSize = 20;
    Build();
    const int smaller = label.GetLineCount();
    EXPECT_LT(smaller, 3);
    label.alignment = TextAnchor::UpperRight;
    ASSERT_TRUE(Build().GetBounds(&label, lo, hi));
    // The old left edge serves as the reference: left-aligned text would begin near the new left
    // edge, and a stale layout would not reach this far right.
    EXPECT_GT(hi.x, movedLo.x + 250) << "right-aligned: against the right edge";
}

TEST_F(DrawList, LabelsWrapAlignAndTruncateInsideTheirRectangle) {
    // A rectangle 300 wide and 900 high, from 100 to 400 across and up to 1000.
    Text& label = MakeText("the quick brown fox jumps over the lazy dog", 100, 100, 400, 1000);
    label.fontSize = 40;
    Build();
    EXPECT_GE(label.GetLineCount(), 3);
    Vec2 lo, hi;
    ASSERT_TRUE(Build().GetBounds(&label, lo, hi));
    EXPECT_GE(lo.x, 99) << "a glyph's bearing may reach a pixel out";
    EXPECT_LE(hi.x, 401);
    EXPECT_LE(hi.y, 1000) << "upper-left: hangs from the top";
    // Within 40, one font size, of the top edge.
    EXPECT_GT(hi.y, 960);

    label.horizontalOverflow = HorizontalWrapMode::Overflow;
    Build();
    EXPECT_EQ(label.GetLineCount(), 1);
    ASSERT_TRUE(Build().GetBounds(&label, lo, hi));
    EXPECT_GT(hi.x, 400) << "runs over";
    // The drawn width leaves out the side bearings of the outer glyphs, hence the 4 pixels of
    // leeway.
    EXPECT_NEAR(hi.x - lo.x, label.GetPreferredWidth(), 4);

    // A word wider than the line breaks between letters.
    label.horizontalOverflow = HorizontalWrapMode::Wrap;
    label.text = "Supercalifragilistic";
    Build();
    // There is no space to break at, so the only way to get a second line is inside the word.
    EXPECT_GE(label.GetLineCount(), 2);

    struct Case {
        TextAnchor anchor;
        // A centreY of 0 means the height isn't checked in that case.
        float centreX, centreY; // of the drawn text, from the rectangle's
    };
    label.text = "Hi";
    // Measured after the text is set, as the expected centres depend on it: the middle case is at
    // (100 + 400) / 2 = 250, and the right-aligned one is half a text width in from 400.
    const float preferred = label.GetPreferredWidth();
    for (const Case& c : {Case{TextAnchor::MiddleCenter, 250, 550}, Case{TextAnchor::LowerRight, 400 - preferred / 2, 0},
                          Case{TextAnchor::UpperLeft, 100 + preferred / 2, 0}}) {
        label.alignment = c.anchor;
        ASSERT_TRUE(Build().GetBounds(&label, lo, hi));
        EXPECT_NEAR((lo.x + hi.x) / 2, c.centreX, 4) << int(c.anchor);
        if (c.centreY > 0) {
            EXPECT_NEAR((lo.y + hi.y) / 2, c.centreY, 15);
        }
    }
    label.alignment = TextAnchor::LowerLeft;
    ASSERT_TRUE(Build().GetBounds(&label, lo, hi));
    EXPECT_GE(lo.y, 100 - 12) << "only descenders below the rectangle";

    // Truncate keeps the lines that fit whole.
    label.text = "one\ntwo\nthree\nfour";
    label.alignment = TextAnchor::UpperLeft;
    // Room for 0.6 * 4 = 2.4 lines, so two fit whole and the third is cut. The text has to be set
    // first, since the preferred height is that of its four lines.
    label.GetRectTransform().sizeDelta.y = label.GetPreferredHeight() * 0.6f;
    label.verticalOverflow = VerticalWrapMode::Truncate;
    Build();
    EXPECT_EQ(label.GetLineCount(), 2);
    label.verticalOverflow = VerticalWrapMode::Overflow;
    Build();
    // The same rectangle with Overflow keeps the lines that don't fit.
    EXPECT_EQ(label.GetLineCount(), 4);
}

TEST_F(DrawList, GlyphsAreRasterisedAtTheSizeTheyCoverOnScreen) {
    Text& label = MakeText("H", 0, 0, 1080, 400);
    label.fontSize = 64;
    // The layout is 1080 units wide, so the second screen shows it at half size. The bounds are in
    // screen pixels, and a font size of 64 becomes 64 * 540 / 1080 = 32 there.
    for (const Vec2 screen : {Vec2{1080, 1920}, Vec2{540, 960}}) {
        SCOPED_TRACE(screen.x);
        UiSystem::Get().SetScreenSize(int(screen.x), int(screen.y));
        Vec2 lo, hi;
        ASSERT_TRUE(Build().GetBounds(&label, lo, hi));
        const Font::Glyph& glyph = Font::Default()->GetGlyph('H', int(64 * screen.x / 1080));
        // Stretching a glyph made at the layout's size would still look right in proportion, but
        // its quad wouldn't match the texels of the 32 pixel glyph.
        EXPECT_NEAR(hi.x - lo.x, glyph.width, 1e-3) << "one texel a pixel";
        EXPECT_NEAR(hi.y - lo.y, glyph.height, 1e-3);
        EXPECT_EQ(lo, glm::round(lo)) << "snapped to whole pixels";
    }
}

TEST_F(DrawList, ABrokenFontIsReportedByFileAndTheLabelFallsBack) {
    const std::string path = std::string(WEBFLING_TEST_BINARY_DIR) + "/broken.ttf";
    {
        // Written and closed before the font is loaded, so the loader finds the complete text and
        // has to judge it by its content.
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("this is not a font at all", f);
        std::fclose(f);
    }
    LogCapture log;
    EXPECT_EQ(Font::LoadFile(path), nullptr);
    EXPECT_EQ(Font::LoadFile("/no/such/font.ttf"), nullptr);
    // One error for each file, and each has to name its path, so that a bad font among many can be
    // found.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(path + ": not a TrueType font")) << log.All();
    EXPECT_TRUE(log.Contains("/no/such/font.ttf: no such file")) << log.All();

    Text& label = MakeText("Still here", 0, 0, 1080, 200);
    // Loading fails again and yields null, so the label is left without a font of its own.
    label.font = Font::LoadFile(path);
    // "Still here" has nine visible glyphs; the space has none.
    EXPECT_EQ(Build().CountTriangles(&label), 2u * 9) << "drawn with the default font";
}

TEST_F(DrawList, ATogglesGraphicShowsItsState) {
    UiImage& box = MakeImage("Box", 0, 0, 100, 100);
    UiImage& check = MakeImage("Check", 10, 10, 90, 90, &box.GetTransform());
    Toggle& toggle = box.GetGameObject().AddComponent<Toggle>();
    toggle.graphic = &check;
    std::vector<bool> changes;
    // Listens before the state is set below. The list checked at the end holds only the two taps,
    // so that first SetIsOn(true) must not report a change.
    toggle.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    toggle.SetIsOn(true);
    EXPECT_GT(Build().CountTriangles(&check), 0u);

    // The point lies inside both the check mark and the box, so the tap must reach the toggle even
    // with its child on top.
    Tap({50, 50});
    EXPECT_FALSE(toggle.GetIsOn());
    // Off means the graphic isn't drawn at all, while the box stays and can be tapped again.
    EXPECT_EQ(Build().CountTriangles(&check), 0u);
    Tap({50, 50});
    EXPECT_TRUE(toggle.GetIsOn());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    toggle.SetIsOnWithoutNotify(false);
    // Still two entries: this setter changes the state without telling the listeners.
    EXPECT_EQ(changes.size(), 2u);
}

} // namespace
} // namespace wf
