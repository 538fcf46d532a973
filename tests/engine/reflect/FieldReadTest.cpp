// Designer-set fields of every kind read from level data, the errors bad
// values give, and the write-back that copies of live objects rely on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/reflect/AssetLoader.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/ReferenceWriter.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/WriteContext.h"
#include "tests/engine/reflect/ReflectTestTypes.h"

namespace wf::test {
namespace {

using nlohmann::json;

// Loads clips without touching the disk: any path under "Sounds/" gives a Clip that remembers its
// path, and anything else fails. The error text set here ends up at the end of the reader's
// message, as in: Clip "Music/Theme": no such clip.
std::shared_ptr<void> LoadClip(std::string_view path, std::type_index type, std::string& error) {
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The type is checked because the returned pointer no longer carries it.
    if (type != typeid(Clip) || path.rfind("Sounds/", 0) != 0) {
        error = "no such clip";
        return nullptr;
    }
    // A shared pointer to void still destroys the object as a Clip, because the deleter is fixed
    // when it is created.
    return std::make_shared<Clip>(Clip{std::string(path)});
}

// A small tree, Root with Body below it and Head below that, with Gadgets to read into and to
// refer to. Head carries two Gadgets with a Recorder between them, so references have to choose by
// type and index.
class FieldReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader and the layer names are shared by the whole program, so TearDown has to undo
        // both or they would leak into later tests.
        AssetLoader::Install(&LoadClip);
        Layers::ResetNames();
        // Two named layers that are not neighbours; as mask bits they are 2048 and 8192.
        Layers::SetName(11, "Ground");
        Layers::SetName(13, "Wall");
        body.GetTransform().SetParent(&root.GetTransform(), false);
        head.GetTransform().SetParent(&body.GetTransform(), false);
        // The paths that data may use, with "." for the root itself. A path not listed here, such
        // as "Body/Nose", is reported as an error.
        resolver.objects = {{".", &root}, {"Body", &body}, {"Body/Head", &head}};
    }
    void TearDown() override {
        AssetLoader::Install(nullptr);
        Layers::ResetNames();
    }

    // Reads fields into a live Gadget and returns the errors. Fields that are not in the data keep
    // the value they had, so tests can set values first and see whether a read touched them.
    std::vector<std::string> Read(Gadget& g, const json& fields) {
        std::vector<std::string> errors;
        ReadContext ctx(errors, &resolver);
        ctx.SetLocation([] { return std::string("Level.json: Root: component Gadget"); });
        // A Gadget is also an IDraggable, so its base parts may lie at different addresses; the
        // cast passes the Component one.
        TypeRegistry::Instance().Find<Gadget>()->ReadFields(static_cast<Component*>(&g), fields, ctx);
        return errors;
    }

    // The engine comes first because the objects and components below are created from it in
    // declaration order.
    Engine engine;
    GameObject& root = engine.CreateObject("Root");
    GameObject& body = engine.CreateObject("Body");
    GameObject& head = engine.CreateObject("Head");
    Gadget& rootGadget = root.AddComponent<Gadget>();
    Gadget& headGadget = head.AddComponent<Gadget>();
    Recorder& headRecorder = head.AddComponent<Recorder>();
    // Added after headGadget, which makes it index 1 among the Gadgets on Head. The Recorder in
    // between does not count.
    Gadget& secondHeadGadget = head.AddComponent<Gadget>();
    TableResolver resolver;
};

TEST_F(FieldReadTest, EveryKindReadsFromJson) {
    const json fields = json::parse(R"({
        "flag": true, "count": -7, "speed": 2.5, "precise": 0.125, "label": "Forest",
        "axis": "Vertical", "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
        "rotation": [0, 90, 0], "tint": "#FF800040", "layer": "Ground", "mask": ["Ground", "Wall"],
        "target": "Body", "pivot": "Body/Head", "partner": "Body/Head",
        "draggable": {"path": "Body/Head", "component": "Gadget", "index": 1},
        "clip": "Sounds/Break", "numbers": [3, 1, 2],
        "sounds": [{"name": "BG", "loop": true}, {"name": "Hit", "volume": 0.25}],
        "objects": ["Body", null, "."],
        "onUse": [{"target": "Body/Head", "component": "Recorder", "method": "Ping"}]
    })");
    // Compared with an empty list instead of tested for emptiness, so that a failure prints the
    // errors themselves.
    ASSERT_EQ(Read(rootGadget, fields), std::vector<std::string>{});

    const Gadget& g = rootGadget;
    EXPECT_TRUE(g.flag);
    EXPECT_EQ(g.count, -7);
    EXPECT_FLOAT_EQ(g.speed, 2.5f);
    EXPECT_DOUBLE_EQ(g.precise, 0.125);
    EXPECT_EQ(g.label, "Forest");
    EXPECT_EQ(g.axis, DragAxis::Vertical);
    EXPECT_EQ(g.v2, Vec2(1, 2));
    EXPECT_EQ(g.v3, Vec3(1, 2, 3));
    EXPECT_EQ(g.v4, Vec4(1, 2, 3, 4));
    // 90 degrees about Y turns forward (+Z) to right (+X).
    const Vec3 turned = g.rotation * Vec3(0, 0, 1);
    EXPECT_NEAR(turned.x, 1, 1e-5);
    EXPECT_NEAR(turned.z, 0, 1e-5);
    EXPECT_FLOAT_EQ(g.tint.r, 1);
    // The colour is read in pairs of hex digits, with alpha last: FF is 255 and gives 1, 80 is 128
    // and gives about 0.502, 00 gives 0, and 40 is 64 and gives about 0.251.
    EXPECT_NEAR(g.tint.g, 128 / 255.0, 1e-6);
    EXPECT_FLOAT_EQ(g.tint.b, 0);
    EXPECT_NEAR(g.tint.a, 64 / 255.0, 1e-6);
    EXPECT_EQ(g.layer, 11);
    // Each name sets the bit of its layer number: 2048 + 8192 = 10240.
    EXPECT_EQ(g.mask.bits, (1u << 11) | (1u << 13));
    EXPECT_EQ(g.target.Get(), &body);
    EXPECT_EQ(g.pivot.Get(), &head.GetTransform());
    EXPECT_EQ(g.partner.Get(), &headGadget); // first Gadget on the object
    // The data asks for index 1, so this is the second Gadget, where the plain path used for
    // partner gave the first. The cast gives the interface pointer that the field holds.
    EXPECT_EQ(g.draggable.Get(), static_cast<IDraggable*>(&secondHeadGadget));
    ASSERT_TRUE(g.clip);
    EXPECT_EQ(g.clip->path, "Sounds/Break");
    EXPECT_EQ(g.clip.GetPath(), "Sounds/Break");
    EXPECT_EQ(g.numbers, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(g.sounds.size(), 2u);
    EXPECT_EQ(g.sounds[0].name, "BG");
    EXPECT_TRUE(g.sounds[0].loop);
    EXPECT_FLOAT_EQ(g.sounds[0].volume, 0.5f); // the record's default where data sets nothing
    EXPECT_FLOAT_EQ(g.sounds[1].volume, 0.25f);
    ASSERT_EQ(g.objects.size(), 3u);
    EXPECT_EQ(g.objects[0].Get(), &body);
    // A null in the list keeps its place as an empty reference, so the items after it do not move
    // up.
    EXPECT_FALSE(g.objects[1]);
    EXPECT_EQ(g.objects[2].Get(), &root);
    ASSERT_EQ(g.onUse.CallCount(), 1u);
    EXPECT_EQ(g.onUse.Calls()[0].component.Get(), &headRecorder);
}

TEST_F(FieldReadTest, EnumsReadByNameOrNumber) {
    struct Case {
        json value;
        DragAxis expected;
        const char* error; // nullptr when it reads
    };
    // Numbers count from 0 in the order All, Horizontal, Vertical, Directional, so 3 is
    // Directional. Names must match in upper and lower case, and a number must be whole and belong
    // to a member.
    const Case cases[] = {
        {"Horizontal", DragAxis::Horizontal, nullptr},
        {3, DragAxis::Directional, nullptr},
        {0, DragAxis::All, nullptr},
        {"horizontal", DragAxis::All, "DragAxis has no member \"horizontal\" (it has All, Horizontal, Vertical, Directional)"},
        {7, DragAxis::All, "DragAxis has no member numbered 7"},
        {1.5, DragAxis::All, "expected a member of DragAxis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        // Put back before each case, so that a value left by the case before cannot pass for this
        // one's result, and a failed read must leave All.
        rootGadget.axis = DragAxis::All;
        const auto errors = Read(rootGadget, {{"axis", c.value}});
        if (c.error) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty());
        }
        EXPECT_EQ(rootGadget.axis, c.expected);
    }
}

TEST_F(FieldReadTest, LayerMasksReadFromNamesOrNumbers) {
    struct Case {
        json value;
        uint32_t expected;
        bool ok;
    };
    // A list holds layer names, while a plain number is the mask's bits and not a layer number:
    // 4096 is bit 12 alone, and -1 sets all 32 bits. "Default" is layer 0 and so gives bit 1. A
    // single name outside a list is refused.
    const Case cases[] = {
        {json::array({"Default", "Ground"}), 1u | (1u << 11), true},
        {json::array(), 0u, true},
        {4096, 4096u, true},
        {-1, 0xFFFFFFFFu, true},
        {json::array({"Ground", "Lava"}), 0u, false},
        {"Ground", 0u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        rootGadget.mask = 0;
        const auto errors = Read(rootGadget, {{"mask", c.value}});
        // The message is built only if there is an error, because errors[0] does not exist in the
        // cases that succeed.
        EXPECT_EQ(errors.empty(), c.ok) << (errors.empty() ? "" : errors[0]);
        // For ["Ground", "Lava"] the mask stays 0: one bad name rejects the whole list, and the
        // good name's bit is not set either.
        EXPECT_EQ(rootGadget.mask.bits, c.expected);
    }
    // The failing name is named with its place in the list.
    const auto errors = Read(rootGadget, {{"mask", {"Ground", "Lava"}}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Level.json: Root: component Gadget: field \"mask[1]\": no layer is called \"Lava\"");
}

TEST_F(FieldReadTest, BadValuesAreReportedWithTheirFieldAndLeaveTheFieldAlone) {
    struct Case {
        const char* field;
        json value;
        const char* message;
    };
    // Each row is one bad value and a piece of the message it must give. 3000000000 is whole but
    // above the int limit of 2147483647, so it gets a range error instead of being wrapped. Faults
    // inside lists and records carry their full place, such as sounds[1].volume.
    const Case cases[] = {
        {"count", "abc", "field \"count\": expected a whole number, got \"abc\""},
        {"count", 2.5, "field \"count\": expected a whole number, got 2.5"},
        {"count", 3000000000ll, "field \"count\": expected a whole number from -2147483648 to 2147483647"},
        {"speed", "fast", "field \"speed\": expected a number, got \"fast\""},
        {"flag", 1, "field \"flag\": expected true or false, got 1"},
        {"label", 5, "field \"label\": expected text, got 5"},
        {"v3", {1, 2}, "field \"v3\": expected [x, y, z], got a list of 2"},
        {"v3", {1, "y", 3}, "field \"v3\": expected [x, y, z]: item 1 is \"y\""},
        {"tint", "#12345", "field \"tint\": expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"#12345\""},
        {"layer", 32, "field \"layer\": expected a layer name or a number from 0 to 31, got 32"},
        {"target", "Body/Nose", "field \"target\": no object at path \"Body/Nose\""},
        {"partner", "Body", "field \"partner\": object \"Body\" has no component Gadget"},
        {"draggable", {{"path", "Body/Head"}, {"component", "Recorder"}},
         "field \"draggable\": object \"Body/Head\" has no component Recorder usable as IDraggable"},
        {"target", {{"path", "Body"}, {"component", "Nope"}}, "field \"target\": unknown component type \"Nope\""},
        {"pivot", 12, "field \"pivot\": expected a reference"},
        {"clip", "Music/Theme", "field \"clip\": Clip \"Music/Theme\": no such clip"},
        {"sounds", {{{"name", "BG"}}, {{"volume", "loud"}}}, "field \"sounds[1].volume\": expected a number, got \"loud\""},
        {"sounds", {{{"nmae", "BG"}}}, "field \"sounds[0].nmae\": SoundSlot has no such field"},
        {"numbers", {1, "two"}, "field \"numbers[1]\": expected a whole number"},
        {"pinWeight", 1, "field \"pinWeight\": Gadget has no such field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        Gadget& g = headGadget;
        // Known values to start from, so that a failed read which resets, empties or half fills
        // one of these fields shows up below.
        g.count = 42;
        g.speed = 4.2f;
        g.sounds = {SoundSlot{"kept"}};
        g.target.Reset(&root);
        const auto errors = Read(g, {{c.field, c.value}});
        // One bad value gives exactly one error, even when it sits deep inside a list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("Level.json: Root: component Gadget: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_EQ(g.count, 42);
        EXPECT_FLOAT_EQ(g.speed, 4.2f);
        // In the row with the loud volume the first slot reads well and only the second fails.
        // Still, the old list must remain whole, neither replaced nor added to.
        ASSERT_EQ(g.sounds.size(), 1u);
        EXPECT_EQ(g.sounds[0].name, "kept");
        // A path that leads nowhere must not clear the reference that was there before.
        EXPECT_EQ(g.target.Get(), &root);
    }
}

TEST_F(FieldReadTest, EveryErrorOfOneReadIsReported) {
    // Three of the four fields are wrong, and the good one comes after two of them. Fields fail
    // one by one: label is still set, unlike a list, where one bad item rejects the whole value.
    const auto errors = Read(rootGadget, {{"count", "x"}, {"speed", "y"}, {"label", "fine"}, {"nope", 1}});
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(rootGadget.label, "fine");
}

TEST_F(FieldReadTest, ReferencesNeedAResolver) {
    std::vector<std::string> errors;
    // No resolver is given, so a path cannot be turned into an object even though Body exists in
    // the fixture.
    ReadContext ctx(errors);
    TypeRegistry::Instance().Find<Gadget>()->ReadFields(static_cast<Component*>(&rootGadget), {{"target", "Body"}}, ctx);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("references to objects cannot be used here"), std::string::npos);
}

// Paths by name for the objects of this fixture.
class NameWriter final : public ReferenceWriter {
public:
    // Returns the same paths that the fixture's resolver knows, because the test reads the written
    // data back through it. An object with another name has no path.
    std::optional<std::string> PathOf(const GameObject& object) override {
        if (object.GetName() == "Root") return std::string(".");
        if (object.GetName() == "Body") return std::string("Body");
        if (object.GetName() == "Head") return std::string("Body/Head");
        return std::nullopt;
    }
    size_t AddExternal(Object&) override { return 0; }
};

TEST_F(FieldReadTest, WrittenFieldsReadBackToTheSameValues) {
    // Uses numbers where names are allowed, such as axis 2 and layer 13, to see them come back as
    // names. Mask 4096 is bit 12, a layer this fixture gives no name.
    const json fields = json::parse(R"({
        "flag": true, "count": 9, "speed": 1.5, "precise": 2.25, "label": "x", "axis": 2,
        "v2": [1, 2], "v3": [3, 4, 5], "v4": [6, 7, 8, 9], "rotation": [10, 20, 30], "tint": [0.5, 0.25, 1],
        "layer": 13, "mask": 4096, "target": "Body", "pivot": "Body/Head",
        "draggable": {"path": "Body/Head", "component": "Gadget", "index": 1}, "clip": "Sounds/Hit",
        "numbers": [1], "sounds": [{"name": "BG"}], "objects": ["Body/Head"],
        "onUse": [{"target": "Body/Head", "component": "Recorder", "method": "Count", "arg": 4}]
    })");
    // The values go from this JSON into rootGadget, out to JSON, into headGadget and out again.
    // The two written forms are then compared, which covers the fields without a check for each.
    ASSERT_EQ(Read(rootGadget, fields), std::vector<std::string>{});
    NameWriter writer;
    WriteContext wctx(&writer);
    const TypeInfo* type = TypeRegistry::Instance().Find<Gadget>();
    const json written = type->WriteFields(static_cast<Component*>(&rootGadget), wctx);

    // Read into another Gadget, so the values can only have come from the written data and not
    // from what the first one still held.
    ASSERT_EQ(Read(headGadget, written), std::vector<std::string>{}) << written.dump();
    // Euler angles come back within float rounding; everything else exactly.
    json again = type->WriteFields(static_cast<Component*>(&headGadget), wctx);
    json expected = written;
    // Taken out of both sides, because an exact comparison would fail on rounding; the angles are
    // checked with a tolerance further down.
    again.erase("rotation");
    expected.erase("rotation");
    EXPECT_EQ(again, expected);
    // Two writes that both got a field wrong in the same way would still be equal, so a few values
    // are also checked against the input.
    EXPECT_EQ(written["axis"], "Vertical");
    EXPECT_EQ(written["layer"], "Wall");
    EXPECT_EQ(written["draggable"]["index"], 1);
    const Vec3 e = math::ToEuler(headGadget.rotation);
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
    // The index must survive the trip: without it the reference would come back as the first
    // Gadget on Head.
    EXPECT_EQ(headGadget.draggable.Get(), static_cast<IDraggable*>(&secondHeadGadget));
    ASSERT_EQ(headGadget.onUse.CallCount(), 1u);
    // The argument is a variant that holds the type Count takes; asking for an int throws if it
    // came back as another type.
    EXPECT_EQ(std::get<int>(headGadget.onUse.Calls()[0].argument), 4);
}

} // namespace
} // namespace wf::test
