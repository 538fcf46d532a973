/*
 * Feeds presses, moves and releases by hand through the engine's frame loop and checks which
 * elements are notified. Record puts a component on an element that appends "name:event" to one
 * shared journal, and Journal() joins the entries with spaces, so an expected string fixes both
 * the receivers and their order. Pointer changes wait in the feed until engine.Tick runs, so steps
 * meant for separate frames need a tick between them. Tap does not empty the journal, so a test
 * that checks several taps clears it in between.
 */
#include "tests/engine/ui/UiTestScene.h"

namespace wf {
namespace {

using test::UiTestScene;

class PointerRouting : public UiTestScene {};

TEST_F(PointerRouting, TheTopMostCatchingElementTakesThePointer) {
    UiImage& surface = MakeImage("Surface", 0, 0, 1080, 1920);
    UiImage& a = MakeImage("A", 0, 0, 600, 600);
    UiImage& b = MakeImage("B", 300, 300, 900, 900); // drawn after A: on top of it
    for (UiImage* image : {&surface, &a, &b}) Record(*image);

    struct Case {
        Vec2 at;
        const char* expected;
    };
    // A spans 0 to 600 and B 300 to 900 on both axes. (400, 400) is inside both and goes to B,
    // (100, 100) is inside A but not B, and (1000, 1500) is on Surface alone.
    for (const Case& c : {Case{{400, 400}, "B:down B:up B:click"}, Case{{100, 100}, "A:down A:up A:click"},
                          Case{{1000, 1500}, "Surface:down Surface:up Surface:click"}}) {
        SCOPED_TRACE(c.expected);
        journal.clear();
        Tap(c.at);
        EXPECT_EQ(Journal(), c.expected);
        // Read after the release has been ticked, so both answers must still describe the tap that
        // just ended.
        EXPECT_TRUE(UiSystem::Get().IsPointerOverUi());
        EXPECT_TRUE(UiSystem::Get().IsPressOnUi());
    }

    // What does not catch is passed over: not a raycast target, disabled, inactive.
    b.raycastTarget = false;
    journal.clear();
    Tap({400, 400});
    EXPECT_EQ(Journal(), "A:down A:up A:click");
    // With B passed over, A was the top hit at (400, 400). Each further step removes the current
    // top one, so the same point falls to Surface and then to nothing.
    a.SetEnabled(false);
    journal.clear();
    Tap({400, 400});
    EXPECT_EQ(Journal(), "Surface:down Surface:up Surface:click");
    surface.GetGameObject().SetActive(false);
    journal.clear();
    Tap({400, 400});
    EXPECT_EQ(Journal(), "");
    EXPECT_FALSE(UiSystem::Get().IsPointerOverUi()) << "the pointer is the game's";
    EXPECT_FALSE(UiSystem::Get().IsPressOnUi());
}

TEST_F(PointerRouting, GroupsThatDoNotBlockLetThePointerThrough) {
    struct Case {
        const char* what;
        // The rows below fill these in order. {false, true, true, false, true, true} means the
        // outer group lets pointers through, the inner one blocks but still obeys its parents and
        // is enabled, and a Surface lies behind, so the tap lands on Surface.
        bool outerBlocks, outerInteractable, innerBlocks, innerIgnoresParents, innerEnabled, withSurface;
        const char* expected;
    };
    const Case cases[] = {
        {"blocking groups", true, true, true, false, true, true, "Panel:down Panel:up Panel:click"},
        {"a non-interactable group still blocks", true, false, true, false, true, true, "Panel:down Panel:up Panel:click"},
        {"an inner group not blocking", true, true, false, false, true, true, "Surface:down Surface:up Surface:click"},
        {"an outer group not blocking", false, true, true, false, true, true, "Surface:down Surface:up Surface:click"},
        {"through to the game", false, true, true, false, true, false, ""},
        {"ignoring the parents' groups", false, true, true, true, true, true, "Panel:down Panel:up Panel:click"},
        {"a disabled group changes nothing", true, true, false, false, false, true, "Panel:down Panel:up Panel:click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform& scene = RectTransform::CreateObject("Scene", &canvas->GetTransform());
        scene.Stretch();
        // Made before the groups, so Panel is drawn over it.
        if (c.withSurface) Record(MakeImage("Surface", 0, 0, 1080, 1920, &scene.GetTransform()));
        CanvasGroup& outer = MakeGroup("Outer", &scene.GetTransform());
        CanvasGroup& inner = MakeGroup("Inner", &outer.GetTransform());
        outer.blocksRaycasts = c.outerBlocks;
        outer.interactable = c.outerInteractable;
        inner.blocksRaycasts = c.innerBlocks;
        inner.ignoreParentGroups = c.innerIgnoresParents;
        inner.SetEnabled(c.innerEnabled);
        Record(MakeImage("Panel", 200, 200, 800, 800, &inner.GetTransform()));
        journal.clear();
        Tap({500, 500});
        EXPECT_EQ(Journal(), c.expected);
        EXPECT_EQ(UiSystem::Get().IsPointerOverUi(), std::string(c.expected) != "");
        // Removes the whole case before the next is built; a leftover Panel or Surface could catch
        // the next tap.
        engine.DestroyNow(scene.GetGameObject());
    }
}

TEST_F(PointerRouting, AButtonInANonInteractableGroupCatchesButDoesNotClick) {
    Record(MakeImage("Surface", 0, 0, 1080, 1920));
    CanvasGroup& group = MakeGroup("Group");
    UiImage& face = MakeImage("Button", 400, 400, 700, 500, &group.GetTransform());
    Button& button = face.GetGameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    // Only interactable is cleared. The group goes on blocking, so the button takes the hit and
    // swallows the press.
    group.interactable = false;
    Tap({500, 450});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Journal(), "") << "the surface under it never saw the press";
    button.Press();
    EXPECT_EQ(clicks, 0) << "nor does a click from code get through";

    group.interactable = true;
    Tap({500, 450});
    EXPECT_EQ(clicks, 1);
    // The button's own flag stops the click as the group's does: the count stays at 1 from the tap
    // before.
    button.interactable = false;
    Tap({500, 450});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouting, TheReleaseGoesToWhoTookThePressAndClicksOnlyThere) {
    Record(MakeImage("A", 0, 0, 500, 500));
    Record(MakeImage("B", 500, 0, 1000, 500));
    // The inner call makes Card first, and Label is placed from Card's lower-left corner: 600 +
    // 100 to 600 + 200 across, 100 + 100 to 100 + 200 up. It covers (700, 200) to (800, 300) on
    // screen, around the (750, 250) tapped last.
    Record(MakeImage("Label", 100, 100, 200, 200, &MakeImage("Card", 600, 100, 900, 400).GetTransform()));
    journal.clear();

    // Slid off onto B: A closes its press; nobody clicks; B hears nothing.
    pointer.Press({100, 100});
    // A tick after each step gives press, slide and release their own frames, so the UI sees the
    // pointer away from A while A still holds the press.
    engine.Tick(1.0f / 60);
    pointer.Move({700, 100});
    engine.Tick(1.0f / 60);
    pointer.Release({700, 100});
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Journal(), "A:down A:up");

    // Out and back in before the release: a click.
    journal.clear();
    pointer.Press({100, 100});
    engine.Tick(1.0f / 60);
    pointer.Move({700, 100});
    engine.Tick(1.0f / 60);
    // Not the point of the press, but inside A again: the click depends on the element under the
    // release, not on the path taken.
    pointer.Move({120, 120});
    engine.Tick(1.0f / 60);
    pointer.Release({120, 120});
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Journal(), "A:down A:up A:click");

    // A child's press goes to the child's own handlers, not its parent's.
    journal.clear();
    Tap({750, 250});
    EXPECT_EQ(Journal(), "Label:down Label:up Label:click");
}

TEST_F(PointerRouting, ParentsTakeWhatTheirChildrenDoNotHandle) {
    UiImage& card = MakeImage("Card", 100, 100, 900, 900);
    Record(card);
    UiImage& picture = MakeImage("Picture", 200, 200, 400, 400, &card.GetTransform()); // no handler of its own
    // Picture is placed from Card's corner, so it covers 100 + 200 to 100 + 400, or 300 to 500, on
    // both axes. The tap is exactly on its lower-left corner, which has to count as inside.
    Tap({300, 300});
    EXPECT_EQ(Journal(), "Card:down Card:up Card:click");
    EXPECT_EQ(UiSystem::Get().GetPointerTarget(), &picture.GetGameObject()) << "the element hit is still the child";
}

TEST_F(PointerRouting, ATapBetweenTwoFramesArrivesWholeInTheNext) {
    Record(MakeImage("A", 0, 0, 500, 500));
    // Both edges are queued before the single tick. A feed that kept only the last state would
    // show the pointer up and lose the tap.
    pointer.Press({100, 100});
    pointer.Release({100, 100});
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Journal(), "A:down A:up A:click");
}

// The input surface of the game: knows whether the touch in progress began on it.
class Surface final : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    // Set only by a press delivered to this object, so a touch that began on another element does
    // not raise it by sliding here.
    void OnPointerDown(const PointerEventData&) override { heldDown = true; }
    void OnPointerUp(const PointerEventData&) override { heldDown = false; }
    bool heldDown = false;
};

// Game code reading the surface in Update, as the player controller does.
class HoldStarter final : public Component {
public:
    explicit HoldStarter(Surface& s) : surface(&s) {}
    void Update() override {
        // holding still has the previous frame's value here, so the frame number is taken once per
        // hold. Updating holding first would hide the change.
        if (surface->heldDown && !holding) holdStartFrame = int(Time::FrameCount());
        holding = surface->heldDown;
    }
    Surface* surface;
    bool holding = false;
    int holdStartFrame = -1;
};

TEST_F(PointerRouting, NotificationsArriveBeforeTheGameUpdatesThatFrame) {
    UiImage& area = MakeImage("PlayArea", 0, 0, 1080, 1920);
    Surface& surface = area.GetGameObject().AddComponent<Surface>();
    HoldStarter& controller = GameObject::Create("Controller").AddComponent<HoldStarter>(surface);
    // Made after PlayArea, so it lies on top in the corner that holds (1000, 1800); (500, 500) is
    // outside it.
    UiImage& cover = MakeImage("Settings", 900, 1700, 1080, 1920);
    cover.GetGameObject().AddComponent<Button>();

    pointer.Press({500, 500});
    engine.Tick(1.0f / 60);
    // Holds only if the press is delivered before Update in the same tick; delivered later, the
    // value would still be -1.
    EXPECT_EQ(controller.holdStartFrame, int(Time::FrameCount())) << "the hold starts in the frame of the touch";
    pointer.Release({500, 500});
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(controller.holding);

    // A touch that begins on a button over the surface and slides onto the
    // play area never starts a hold.
    controller.holdStartFrame = -1;
    pointer.Press({1000, 1800});
    engine.Tick(1.0f / 60);
    pointer.Move({500, 500});
    engine.Tick(1.0f / 60);
    pointer.Release({500, 500});
    engine.Tick(1.0f / 60);
    EXPECT_EQ(controller.holdStartFrame, -1);
}

// An input system that latches strictly in its own frame start, as the
// engine's does: the UI must run after it to see the frame's edges.
class LatchingInput final : public EngineSystem, public IPointerSource {
public:
    void OnFrameStart() override {
        // Publishes the pending state, then drops its two edges so that a press or release shows
        // for one frame only. The other fields carry over.
        latched = pending;
        pending.down = pending.up = false;
    }
    PointerState GetPointerState() override { return latched; }
    PointerState pending, latched;
};

TEST_F(PointerRouting, TheUiRunsAfterAnInputSystemMadeLaterThanIt) {
    Record(MakeImage("A", 0, 0, 500, 500));
    LatchingInput input;
    engine.AddSystem(input); // after the UI system, which the fixture made first
    UiSystem::Get().SetPointerSource(&input);

    // Waits here until OnFrameStart latches it. A UI that ran ahead of the latch would read the
    // old state and leave the journal empty.
    input.pending = {true, true, false, {100, 100}, true};
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Journal(), "A:down") << "seen in the frame it was latched";
    // The input is a local and the engine outlives it, so it is taken out before the test returns.
    engine.RemoveSystem(input);
}

TEST_F(PointerRouting, AFadingOutGroupStopsTakingInputFromItsFirstFrame) {
    Record(MakeImage("Surface", 0, 0, 1080, 1920));
    CanvasGroup& restart = MakeGroup("RestartButton");
    UiImage& face = MakeImage("Face", 400, 400, 700, 500, &restart.GetTransform());
    Button& button = face.GetGameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    // The hide: switches off at once, then the opacity steps down frame by frame.
    restart.interactable = false;
    // Clearing interactable alone would stop the click but leave the group catching; this lets the
    // pointer through to Surface.
    restart.blocksRaycasts = false;
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        // Alpha is 1.0 at the first press and 0.875 at its release, then 0.75 and 0.625, down to
        // 0.125. The face is never fully transparent, so the flags alone must turn the taps away.
        restart.alpha = 1.0f - 0.25f * float(frame);
        journal.clear();
        pointer.Press({500, 450});
        engine.Tick(1.0f / 60);
        restart.alpha -= 0.125f;
        pointer.Release({500, 450});
        engine.Tick(1.0f / 60);
        EXPECT_EQ(Journal(), "Surface:down Surface:up Surface:click");
        EXPECT_EQ(clicks, 0);
    }
}

TEST_F(PointerRouting, AHandlerThatDestroysItsPanelEndsThePressCleanly) {
    Record(MakeImage("Surface", 0, 0, 1080, 1920));
    UiImage& panel = MakeImage("Panel", 100, 100, 900, 900);
    UiImage& close = MakeImage("Close", 600, 600, 750, 750, &panel.GetTransform()); // (700, 700) on screen
    // Destroys the parent of the element whose click is being delivered, so the UI must finish the
    // press while its target goes away.
    close.GetGameObject().AddComponent<Button>().onClick.AddListener([&] { Destroy(panel.GetGameObject()); });
    Tap({750, 750});
    // Neither Panel nor Close has a recorder, so the empty journal shows that Surface was covered
    // during the first tap.
    EXPECT_EQ(Journal(), "");
    Tap({750, 750});
    EXPECT_EQ(Journal(), "Surface:down Surface:up Surface:click");
}

} // namespace
} // namespace wf
