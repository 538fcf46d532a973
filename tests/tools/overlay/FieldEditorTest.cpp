// The inspector's edits go through the type registry exactly as level data
// does: a puppet's field, a table of the kinds the inspector tells apart
// (enumerations that share member names among them), refused values, and
// the wiring of designer-bound events.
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

class FieldEditorTest : public PuppetScene {
protected:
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
    const auto views = FieldEditor::Describe(object);
    const FieldView* force = Find(views, "PuppetHandler", "breakingForce");
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->kind, FieldKind::Number);
    EXPECT_FLOAT_EQ(force->value.get<float>(), puppet.handler->breakingForce);

    EXPECT_EQ(FieldEditor::Apply(*puppet.handler, *force->field, 123.5), "");
    EXPECT_FLOAT_EQ(puppet.handler->breakingForce, 123.5f);
    // The view reads the live value back.
    EXPECT_FLOAT_EQ(FieldEditor::DescribeField(*puppet.handler, *force->field).value.get<float>(), 123.5f);

    const std::string error = FieldEditor::Apply(*puppet.handler, *force->field, "strong");
    EXPECT_NE(error.find("Bob"), std::string::npos) << error;
    EXPECT_NE(error.find("PuppetHandler"), std::string::npos) << error;
    EXPECT_NE(error.find("breakingForce"), std::string::npos) << error;
    EXPECT_FLOAT_EQ(puppet.handler->breakingForce, 123.5f);

    const FieldView* weld = Find(views, "PuppetHandler", "chestWeldPosition");
    ASSERT_NE(weld, nullptr);
    EXPECT_EQ(weld->kind, FieldKind::Vector);
    EXPECT_EQ(FieldEditor::Apply(*puppet.handler, *weld->field, {0.5, 1.5, -2}), "");
    EXPECT_EQ(puppet.handler->chestWeldPosition, Vec3(0.5f, 1.5f, -2.0f));
}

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
        const nlohmann::json before = FieldEditor::DescribeField(component, *field).value;
        const FieldView view = FieldEditor::DescribeField(component, *field);
        EXPECT_EQ(view.kind, k.kind);
        if (k.kind == FieldKind::Enum) {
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
    NoteTaker::Bind(puppet.handler->holdingAction, "held");
    const auto views = FieldEditor::Describe(puppet.handler->GetGameObject());
    const FieldView* holding = Find(views, "PuppetHandler", "holdingAction");
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(holding->kind, FieldKind::Event);
    const auto wiring = FieldEditor::Wiring(*holding);
    ASSERT_FALSE(wiring.empty());
    const EventWire& last = wiring.back();
    EXPECT_EQ(last.target, "Notes held");
    EXPECT_EQ(last.method, "Note");
    EXPECT_EQ(last.argument, "\"held\"");
    EXPECT_FALSE(last.component.empty());
}

TEST_F(FieldEditorTest, NamesObjectsByTheirPathFromTheSceneRoot) {
    GameObject& root = GameObject::Create("Level");
    GameObject& child = GameObject::Create("Door", &root.GetTransform());
    GameObject& leaf = GameObject::Create("Hinge", &child.GetTransform());
    EXPECT_EQ(FieldEditor::PathOf(leaf), "Level/Door/Hinge");
    EXPECT_EQ(FieldEditor::PathOf(root), "Level");
}

} // namespace
} // namespace wf::test
