#pragma once
// The inspector's view of a live object through the type registry: every
// registered component with its fields as level data names and writes them,
// each with the kind of editor that fits its data form, and the one way in
// for an edit: the field's own reader, so an edit is checked exactly as a
// level file's value would be, and a refused one leaves the field as it was.
//
// Kinds come from the written value (a number, true/false, a list of
// numbers); the two forms that one value cannot tell apart are asked of the
// field itself once per field and remembered: a colour (it also reads
// "#RRGGBB", a plain vector does not) and an enumeration (it reads the
// members of one registered enumeration and refuses another's). Asking
// writes the field and puts its value back at once. References and designer-bound
// events are shown, not edited: their data names paths that only a level
// load resolves.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wf {

class Component;
class EnumInfo;
class GameObject;
class TypeInfo;
struct FieldInfo;

enum class FieldKind {
    Bool,
    Integer,
    Number,
    Text,
    Enum,      // one member of `enumInfo`
    Color,     // [r, g, b, a], channels 0..1
    Vector,    // [x, y(, z(, w))]; rotations are Euler degrees
    Event,     // a designer-bound event: its calls, shown as wiring
    Reference, // another object; shown by its path
    Other      // lists and records: edited as JSON text
};

struct FieldView {
    const FieldInfo* field = nullptr;
    FieldKind kind = FieldKind::Other;
    nlohmann::json value;                // as level data would hold it
    const EnumInfo* enumInfo = nullptr;  // for Enum
};

struct ComponentView {
    Component* component = nullptr;
    const TypeInfo* type = nullptr; // nullptr: a component level data cannot name
    std::vector<FieldView> fields;
};

// One call of a designer-bound event, as the inspector lists it.
struct EventWire {
    std::string target;    // path of the called object from its scene root
    std::string component; // registered type; empty for the object's own operations
    std::string method;
    std::string argument;  // the argument as data, empty when there is none
};

// The transform members of an object that the physics step writes, so that
// a value typed there lasts only until the next step: position and rotation
// of an object whose own Rigidbody is dynamic (not kinematic) and simulated
// (enabled on an active object), a ragdoll's limb among them. An axis set
// frozen on all three axes stays the transform's. Scale is never physics'.
struct PhysicsOwnedPose {
    bool position = false;
    bool rotation = false;
    std::string note; // why, for the inspector; empty when physics owns nothing
    bool Any() const { return position || rotation; }
};

class FieldEditor {
public:
    // Every component of `object` in order, with its registered fields.
    static std::vector<ComponentView> Describe(GameObject& object);
    static FieldView DescribeField(Component& component, const FieldInfo& field);

    // Reads `value` into the field as a level load would. Returns the
    // message naming object, component and field when the value is refused
    // (the field keeps its value); empty on success.
    static std::string Apply(Component& component, const FieldInfo& field, const nlohmann::json& value);

    static PhysicsOwnedPose PoseOwnedByPhysics(const GameObject& object);

    // The calls of an Event field's value, in order.
    static std::vector<EventWire> Wiring(const FieldView& view);
    // "Root/Child/Leaf": names from the scene root, for lists and messages.
    static std::string PathOf(const GameObject& object);

private:
    static FieldKind KindOf(Component& component, const FieldInfo& field, const nlohmann::json& value,
                            const EnumInfo*& enumInfo);
};

} // namespace wf
