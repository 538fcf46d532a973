// The inspector's edits go through the type registry exactly as level data
// does: a puppet's field, a table of the kinds the inspector tells apart
// (enumerations that share member names among them), refused values, and
// the wiring of designer-bound events, and which transform members the
// physics step owns (checked against the step itself).
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/FieldInfo.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Text.h"
#include "game/puppets/PuppetHandler.h"
#include "tests/game/puppets/PuppetTestScene.h"
#include "tools/overlay/FieldEditor.h"

namespace wf::test {
namespace {

// Tests here describe an object's components, look up one field's view by component type and field
// name, and then edit through the FieldInfo that view points to.
class FieldEditorTest : public PuppetScene {
protected:
    // The result points into the given views, so they must outlive it; a temporary list would
    // leave it dangling. Components without type information are skipped, and null means no such
    // field, which callers assert on before use.
    static const FieldView* Find(const std::vector<ComponentView>& views, const std::string& type,
                                 const std::string& field) {
        for (const ComponentView& c : views)
            if (c.type && c.type->GetName() == type)
                for (const FieldView& f : c.fields)
                    if (f.field->name == field) return &f;
        return nullptr;
    }
};

TEST_F(FieldEditorTest, EditsAPuppetFieldAndRefusesBadValuesNamingTheField) {
    BuiltPuppet puppet = MakePuppet("Bob", Vec3(0.0f));
    GameObject& object = puppet.handler->GetGameObject();
    // A view's value is a copy taken at this moment. After an edit, force->value still holds the
    // old number, while force->field stays usable for describing the field again.
    const auto views = FieldEditor::Describe(object);
    const FieldView* force = Find(views, "PuppetHandler", "breakingForce");
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->kind, FieldKind::Number);
    EXPECT_FLOAT_EQ(force->value.get<float>(), puppet.handler->breakingForce);

    // Apply takes JSON, as level data would give it, and answers with an empty string on success
    // or the reason for refusal.
    EXPECT_EQ(FieldEditor::Apply(*puppet.handler, *force->field, 123.5), "");
    EXPECT_FLOAT_EQ(puppet.handler->breakingForce, 123.5f);
    // The view reads the live value back.
    EXPECT_FLOAT_EQ(FieldEditor::DescribeField(*puppet.handler, *force->field).value.get<float>(), 123.5f);

    // A refusal names the object, the component and the field, so the message is enough to find
    // the place, and the earlier 123.5 stays in force.
    const std::string error = FieldEditor::Apply(*puppet.handler, *force->field, "strong");
    EXPECT_NE(error.find("Bob"), std::string::npos) << error;
    EXPECT_NE(error.find("PuppetHandler"), std::string::npos) << error;
    EXPECT_NE(error.find("breakingForce"), std::string::npos) << error;
    EXPECT_FLOAT_EQ(puppet.handler->breakingForce, 123.5f);

    const FieldView* weld = Find(views, "PuppetHandler", "chestWeldPosition");
    ASSERT_NE(weld, nullptr);
    EXPECT_EQ(weld->kind, FieldKind::Vector);
    // A vector is written as a list of three numbers, in x, y, z order.
    EXPECT_EQ(FieldEditor::Apply(*puppet.handler, *weld->field, {0.5, 1.5, -2}), "");
    EXPECT_EQ(puppet.handler->chestWeldPosition, Vec3(0.5f, 1.5f, -2.0f));
}

// One row per kind: make adds the component to a fresh object, type and field find its registry
// entry, and edit is the JSON to apply. The edited check reads the C++ member directly, so an
// error in the editor's own reading cannot hide a failed write.
struct KindCase {
    const char* name;
    std::function<Component&(GameObject&)> make;
    const char* type;
    const char* field;
    FieldKind kind;
    const char* enumName; // for Enum
    nlohmann::json edit;
    std::function<bool(Component&)> edited;
};

TEST_F(FieldEditorTest, TellsKindsApartAndEditsEach) {
    // The JSON form differs by kind: an enumeration is set by its member's name, a colour by four
    // numbers and a vector by three. Kind must come from the field's declared type, since the
    // values alone can look alike.
    const KindCase cases[] = {
        {"bool", [](GameObject& o) -> Component& { return o.AddComponent<Rigidbody>(); }, "Rigidbody", "useGravity",
         FieldKind::Bool, "", false, [](Component& c) { return !static_cast<Rigidbody&>(c).useGravity; }},
        {"integer", [](GameObject& o) -> Component& { return o.AddComponent<CapsuleCollider>(); }, "CapsuleCollider",
         "direction", FieldKind::Integer, "", 2, [](Component& c) { return static_cast<CapsuleCollider&>(c).direction == 2; }},
        // "None" is a member of several enumerations: the field's own is found.
        {"shared member", [](GameObject& o) -> Component& { return o.AddComponent<Rigidbody>(); }, "Rigidbody",
         "interpolation", FieldKind::Enum, "RigidbodyInterpolation", "Interpolate",
         [](Component& c) { return static_cast<Rigidbody&>(c).interpolation == RigidbodyInterpolation::Interpolate; }},
        {"enum", [](GameObject& o) -> Component& { return o.AddComponent<LineRenderer>(); }, "LineRenderer",
         "textureMode", FieldKind::Enum, "LineTextureMode", "Tile",
         [](Component& c) { return static_cast<LineRenderer&>(c).textureMode == LineTextureMode::Tile; }},
        {"colour", [](GameObject& o) -> Component& { return o.AddComponent<Light>(); }, "Light", "color",
         FieldKind::Color, "", {0.25, 0.5, 0.75, 1},
         [](Component& c) { return static_cast<Light&>(c).color == Color(0.25f, 0.5f, 0.75f, 1.0f); }},
        {"colour of a camera", [](GameObject& o) -> Component& { return o.AddComponent<Camera>(); }, "Camera",
         "backgroundColor", FieldKind::Color, "", {1, 0, 0, 0.5},
         [](Component& c) { return static_cast<Camera&>(c).backgroundColor == Color(1, 0, 0, 0.5f); }},
        // Text that happens to name an enumeration's member is still text.
        {"text",
         [](GameObject& o) -> Component& {
             // Starting from "None" makes the current value match an enumeration member, and the
             // edit "Interpolate" matches another. Deciding by content would show this field as an
             // enumeration.
             Text& text = o.AddComponent<Text>();
             text.text = "None";
             return text;
         },
         "Text", "text", FieldKind::Text, "", "Interpolate",
         [](Component& c) { return static_cast<Text&>(c).text == "Interpolate"; }},
        {"vector", [](GameObject& o) -> Component& { return o.AddComponent<BoxCollider>(); }, "BoxCollider", "size",
         FieldKind::Vector, "", {1, 2, 3}, [](Component& c) { return static_cast<BoxCollider&>(c).size == Vec3(1, 2, 3); }},
    };
    for (const KindCase& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject& object = GameObject::Create(std::string("Object ") + k.name);
        Component& component = k.make(object);
        const TypeInfo* type = TypeRegistry::Instance().Find(k.type);
        ASSERT_NE(type, nullptr);
        const FieldInfo* field = type->FindField(k.field);
        ASSERT_NE(field, nullptr);
        // The field is described twice. If finding its kind wrote a trial value and failed to put
        // the old one back, the second description would differ from this one.
        const nlohmann::json before = FieldEditor::DescribeField(component, *field).value;
        const FieldView view = FieldEditor::DescribeField(component, *field);
        EXPECT_EQ(view.kind, k.kind);
        if (k.kind == FieldKind::Enum) {
            // Asserted rather than expected, because the next line reads through the pointer.
            ASSERT_NE(view.enumInfo, nullptr);
            EXPECT_EQ(view.enumInfo->GetName(), k.enumName);
        }
        // Telling the kind apart left the field as it was.
        EXPECT_EQ(view.value, before);
        EXPECT_EQ(FieldEditor::Apply(component, *field, k.edit), "");
        EXPECT_TRUE(k.edited(component));
    }
}

TEST_F(FieldEditorTest, ListsTheWiringOfDesignerBoundEvents) {
    BuiltPuppet puppet = MakePuppet("Bob", Vec3(0.0f));
    // Bound before the object is described, so that the view taken below includes this wire.
    NoteTaker::Bind(puppet.handler->holdingAction, "held");
    const auto views = FieldEditor::Describe(puppet.handler->GetGameObject());
    const FieldView* holding = Find(views, "PuppetHandler", "holdingAction");
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(holding->kind, FieldKind::Event);
    const auto wiring = FieldEditor::Wiring(*holding);
    ASSERT_FALSE(wiring.empty());
    // The new wire is looked for at the end, so wires the puppet may already have on this event do
    // not disturb the check.
    const EventWire& last = wiring.back();
    EXPECT_EQ(last.target, "Notes held");
    EXPECT_EQ(last.method, "Note");
    // The argument is shown as JSON text, so a string keeps its quotes and can be told from a
    // number.
    EXPECT_EQ(last.argument, "\"held\"");
    EXPECT_FALSE(last.component.empty());
}

// The two flags say which halves of the pose physics is expected to own. They are separate because
// constraints can freeze one and leave the other to the simulation.
struct OwnedCase {
    const char* name;
    std::function<GameObject&()> make;
    bool position;
    bool rotation;
};

TEST_F(FieldEditorTest, MarksThePoseOfDynamicBodiesAsPhysicsOwnedAndTheStepAgrees) {
    const BuiltPuppet puppet = MakePuppet("Bob", Vec3(0.0f));
    float apart = 0; // metres: each body alone, touching nothing
    // Builds a box with a Rigidbody, and lets set change the body before any step has run. The
    // counter grows before it is used, so boxes stand at x = 3, 6, 9 and so on, at height 5.
    const auto body = [&apart](const std::string& name, std::function<void(Rigidbody&)> set = {}) -> GameObject& {
        GameObject& o = GameObject::Create(name);
        o.GetTransform().SetPosition({apart += 3, 5, 0});
        o.AddComponent<BoxCollider>();
        Rigidbody& rb = o.AddComponent<Rigidbody>();
        if (set) set(rb);
        return o;
    };
    // Rows only hold recipes; nothing is created until make is called. The lambdas refer to
    // puppet, body and apart, which must live as long as the table.
    const OwnedCase cases[] = {
        {"a ragdoll's limb", [&]() -> GameObject& { return Body(puppet, "lowerArmRight").GetGameObject(); }, true, true},
        {"a falling crate", [&]() -> GameObject& { return body("Crate"); }, true, true},
        {"kinematic", [&]() -> GameObject& { return body("Lift", [](Rigidbody& rb) { rb.isKinematic = true; }); }, false,
         false},
        {"body switched off", [&]() -> GameObject& { return body("Off", [](Rigidbody& rb) { rb.SetEnabled(false); }); },
         false, false},
        {"inactive object",
         [&]() -> GameObject& {
             // The object is switched off after its body is added, so it has a dynamic body that
             // is still not simulated.
             GameObject& o = body("Asleep");
             o.SetActive(false);
             return o;
         },
         false, false},
        {"position frozen",
         [&]() -> GameObject& {
             // With the position frozen the body can still turn, so only the rotation is
             // physics-owned. This is the one row where the two flags differ.
             return body("Spinner", [](Rigidbody& rb) { rb.constraints = RigidbodyConstraints::FreezePosition; });
         },
         false, true},
        {"all frozen",
         [&]() -> GameObject& { return body("Post", [](Rigidbody& rb) { rb.constraints = RigidbodyConstraints::FreezeAll; }); },
         false, false},
        // Its local pose is its own: the body above carries it along.
        {"part under a dynamic body",
         [&]() -> GameObject& {
             GameObject& lid = GameObject::Create("Lid", &body("Chest").GetTransform());
             lid.AddComponent<BoxCollider>();
             return lid;
         },
         false, false},
        {"no body", [&]() -> GameObject& { return GameObject::Create("Marker"); }, false, false},
    };
    std::vector<GameObject*> objects;
    // All objects are made before the step, so they enter the simulation together, and index i
    // means the same case in both lists.
    for (const OwnedCase& c : cases) objects.push_back(&c.make());
    Step(); // in the simulation, as in a level that plays
    for (size_t i = 0; i < std::size(cases); ++i) {
        const OwnedCase& c = cases[i];
        SCOPED_TRACE(c.name);
        GameObject& object = *objects[i];
        const PhysicsOwnedPose owned = FieldEditor::PoseOwnedByPhysics(object);
        EXPECT_EQ(owned.position, c.position);
        EXPECT_EQ(owned.rotation, c.rotation);
        // The note is present exactly when physics owns at least one half of the pose.
        EXPECT_EQ(owned.note.empty(), !c.position && !c.rotation) << owned.note;
        // rfind from position 0 tests how the note begins. For the frozen position the flags are
        // false and true, so it must start with "rotation driven".
        if (c.position != c.rotation) {
            EXPECT_EQ(owned.note.rfind(c.position ? "position driven" : "rotation driven", 0), 0u) << owned.note;
        }

        // What the note claims: a typed position lasts past the next steps
        // exactly when physics does not own it.
        Transform& t = object.GetTransform();
        // The offset is taken from where the object is now, since the steps run for earlier cases
        // have already moved the falling ones. It is small beside the 3 metres between boxes, so
        // none is pushed into its neighbour.
        const Vec3 typed = t.GetLocalPosition() + Vec3(0.5f, 0.7f, 0.0f);
        t.SetLocalPosition(typed);
        Step(3);
        // Gravity carries a free body well past the 0.1 mm tolerance within three steps, while an
        // unowned position stays where it was typed. The comparison is local, so the lid counts as
        // still although the chest under it falls.
        EXPECT_EQ(glm::length(t.GetLocalPosition() - typed) > 1e-4f, c.position)
            << "typed (" << typed.x << ", " << typed.y << ", " << typed.z << ")";
    }
}

// Names are joined with slashes from the root down to the object, and a root's path is its bare
// name.
TEST_F(FieldEditorTest, NamesObjectsByTheirPathFromTheSceneRoot) {
    GameObject& root = GameObject::Create("Level");
    GameObject& child = GameObject::Create("Door", &root.GetTransform());
    GameObject& leaf = GameObject::Create("Hinge", &child.GetTransform());
    EXPECT_EQ(FieldEditor::PathOf(leaf), "Level/Door/Hinge");
    EXPECT_EQ(FieldEditor::PathOf(root), "Level");
}

} // namespace
} // namespace wf::test
