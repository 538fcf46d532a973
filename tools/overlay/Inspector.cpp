/*
 * Draws the inspector window and applies what is typed into it to the live objects. Draw runs once
 * a frame: it restores a lost selection, shows the save button and last message, walks the object
 * tree, then draws the selected object's own settings, transform and components. Widgets work on
 * copies read afresh from the object, and a change is written back at once. Each accepted change
 * is also noted in _edits, which Save hands to the saver, so a new kind of edit must be noted
 * there too.
 */
#include "tools/overlay/Inspector.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/FieldInfo.h"
#include "engine/reflect/TypeInfo.h"
#include "tools/overlay/FieldEditor.h"

namespace wf {
namespace {

const ImVec4 ErrorColor{1.0f, 0.45f, 0.4f, 1.0f};
const ImVec4 QuietColor{0.65f, 0.65f, 0.65f, 1.0f};

// Gives "3: Name" for a named layer and plain "3" for one without a name.
std::string LayerLabel(int layer) {
    const std::string& name = Layers::LayerToName(layer);
    return std::to_string(layer) + (name.empty() ? std::string() : ": " + name);
}

// One field's editor; true when it handed a new value to Apply.
bool EditField(const FieldView& view, nlohmann::json& edited) {
    // Nothing here touches the component: the widget changes a local copy, and the caller passes
    // `edited` on to Inspector::Edit.
    const char* label = view.field->name.c_str();
    switch (view.kind) {
    case FieldKind::Bool: {
        bool v = view.value.get<bool>();
        if (!ImGui::Checkbox(label, &v)) return false;
        edited = v;
        return true;
    }
    case FieldKind::Integer: {
        // Clamped because the widget holds a 32-bit int: 5000000000 shows as 2147483647 instead of
        // wrapping, and the field itself changes only if the box is edited.
        int v = static_cast<int>(std::clamp<int64_t>(view.value.get<int64_t>(), INT32_MIN, INT32_MAX));
        if (!ImGui::InputInt(label, &v)) return false;
        edited = v;
        return true;
    }
    case FieldKind::Number: {
        float v = view.value.get<float>();
        // A drag step is 1% of the value, so 50 moves by 0.5; the floor of 0.001 lets a value of 0
        // leave zero. Equal limits of 0 mean no limits.
        if (!ImGui::DragFloat(label, &v, std::max(0.001f, std::fabs(v) * 0.01f), 0, 0, "%.4g")) return false;
        edited = v;
        return true;
    }
    case FieldKind::Text: {
        std::string v = view.value.get<std::string>();
        if (!ImGui::InputText(label, &v, ImGuiInputTextFlags_EnterReturnsTrue)) return false;
        edited = v;
        return true;
    }
    case FieldKind::Enum: {
        const std::string current = view.value.get<std::string>();
        bool changed = false;
        if (ImGui::BeginCombo(label, current.c_str())) {
            for (const auto& [member, number] : view.enumInfo->Members()) {
                // Picking the member already held counts as no change, so no edit is noted for it.
                if (ImGui::Selectable(member.c_str(), member == current) && member != current) {
                    edited = member;
                    changed = true;
                }
            }
            ImGui::EndCombo();
        }
        return changed;
    }
    case FieldKind::Color:
    case FieldKind::Vector: {
        // Four slots are enough because KindOf gives these kinds only to lists of 2 to 4 numbers.
        // The edited list is rebuilt with the same n entries.
        float v[4] = {0, 0, 0, 0};
        const int n = static_cast<int>(view.value.size());
        for (int i = 0; i < n; ++i) v[i] = view.value[static_cast<size_t>(i)].get<float>();
        bool changed = false;
        if (view.kind == FieldKind::Color) changed = ImGui::ColorEdit4(label, v, ImGuiColorEditFlags_Float);
        else if (n == 2) changed = ImGui::DragFloat2(label, v, 0.01f);
        else if (n == 3) changed = ImGui::DragFloat3(label, v, 0.01f);
        else changed = ImGui::DragFloat4(label, v, 0.01f);
        if (!changed) return false;
        edited = nlohmann::json::array();
        for (int i = 0; i < n; ++i) edited.push_back(v[i]);
        return true;
    }
    case FieldKind::Event: {
        ImGui::TextUnformatted(label);
        for (const EventWire& wire : FieldEditor::Wiring(view)) {
            std::string line = "  -> " + wire.target + ": " + (wire.component.empty() ? "" : wire.component + ".") +
                               wire.method + "(" + wire.argument + ")";
            ImGui::TextColored(QuietColor, "%s", line.c_str());
        }
        return false;
    }
    case FieldKind::Reference:
    case FieldKind::Other:
        break;
    }
    // References are shown as they would be written; lists and records are
    // edited as JSON text, applied on Enter.
    std::string text = view.value.dump();
    // A null value gets kind Other from KindOf, so it needs its own test here to be shown
    // read-only.
    if (view.kind == FieldKind::Reference || view.value.is_null()) {
        ImGui::TextColored(QuietColor, "%s: %s", label, text.c_str());
        return false;
    }
    if (!ImGui::InputText(label, &text, ImGuiInputTextFlags_EnterReturnsTrue)) return false;
    // With exceptions turned off, malformed text yields a discarded JSON value instead of
    // throwing. It still goes to the field's reader, whose answer becomes the message.
    edited = nlohmann::json::parse(text, nullptr, false);
    return true;
}

} // namespace

// The path is stored as text while the object exists, so that Reselect can look it up again later.
// Passing null empties the path too, which keeps Reselect from bringing the old selection back.
void Inspector::Select(GameObject* object) {
    _selected.Reset(object);
    _selectedPath = object ? FieldEditor::PathOf(*object) : std::string();
    _revealSelected = object != nullptr;
}

void Inspector::Reselect(Engine& engine) {
    if (_selected.Get() || _selectedPath.empty()) return;
    // "Root/Arm/Hand" splits into the root name "Root" and "Arm/Hand" for Find. When several roots
    // share the name, the search goes on until one has the rest of the path.
    const size_t slash = _selectedPath.find('/');
    const std::string root = _selectedPath.substr(0, slash);
    for (const auto& object : engine.GetObjects()) {
        if (!object || object->GetTransform().GetParent() || object->GetName() != root) continue;
        if (slash == std::string::npos) return Select(object.get());
        if (Transform* found = object->GetTransform().Find(_selectedPath.substr(slash + 1)))
            return Select(&found->GetGameObject());
    }
}

void Inspector::Draw(Engine& engine) {
    // The lower part of the screen, below where the puppets stand.
    ImGui::SetNextWindowPos(ImVec2(4, 560), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(532, 396), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Inspector")) {
        // ImGui wants End after every Begin, even when Begin returns false for a collapsed window;
        // EndChild below follows the same rule.
        ImGui::End();
        return;
    }
    // Must come before the tree and DrawObject, which both read _selected.
    Reselect(engine);
    if (ImGui::Button("Save level")) Save();
    ImGui::SameLine();
    ImGui::TextColored(QuietColor, "%s", CanSave() ? "writes the level's file" : "no level file to save to");
    if (!_message.empty()) ImGui::TextColored(_messageIsError ? ErrorColor : QuietColor, "%s", _message.c_str());
    ImGui::Separator();
    if (ImGui::BeginChild("Scene", ImVec2(0, 110), true)) DrawTree(engine);
    ImGui::EndChild();
    // Read again after the tree, so an object clicked there is shown in this same frame.
    if (GameObject* object = _selected.Get()) DrawObject(*object);
    else ImGui::TextColored(QuietColor, "Right-click an object in the game, or pick one above.");
    ImGui::End();
}

void Inspector::DrawTree(Engine& engine) {
    for (const auto& object : engine.GetObjects())
        if (object && !object->GetTransform().GetParent()) DrawNode(*object);
    // A reveal lasts for one walk of the tree; left set, it would force the ancestors open and
    // scroll back every frame.
    _revealSelected = false;
}

void Inspector::DrawNode(GameObject& object) {
    GameObject* selected = _selected.Get();
    // A picked object's ancestors open so that it shows in the tree.
    if (_revealSelected && selected && selected != &object) {
        for (const Transform* t = selected->GetTransform().GetParent(); t; t = t->GetParent())
            if (&t->GetGameObject() == &object) ImGui::SetNextItemOpen(true);
    }
    const auto& children = object.GetTransform().GetChildren();
    // OpenOnArrow leaves a click on the label free for selecting; the arrow alone toggles the
    // node, and the IsItemToggledOpen test below keeps that from selecting.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected == &object) flags |= ImGuiTreeNodeFlags_Selected;
    if (!object.IsActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, QuietColor);
    // The object's address serves as the ID, so siblings with equal names keep separate open
    // states.
    const bool open = ImGui::TreeNodeEx(static_cast<void*>(&object), flags, "%s", object.GetName().c_str());
    if (!object.IsActiveInHierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) Select(&object);
    if (_revealSelected && selected == &object) ImGui::SetScrollHereY();
    if (!open) return;
    for (Transform* child : children) DrawNode(child->GetGameObject());
    // Needed for every node that reports open, and leaves do so as well; an early return before
    // this would unbalance ImGui's ID stack.
    ImGui::TreePop();
}

void Inspector::DrawObject(GameObject& object) {
    ImGui::PushID(&object);
    // A pick lands on a collider, often a part: up goes to what owns it.
    if (Transform* parent = object.GetTransform().GetParent()) {
        // Only the selection changes here: the rest of this pass still draws `object`, and the
        // parent appears next frame.
        if (ImGui::SmallButton("up")) Select(&parent->GetGameObject());
        ImGui::SameLine();
    }
    ImGui::TextWrapped("%s", FieldEditor::PathOf(object).c_str());
    bool active = object.IsActiveSelf();
    if (ImGui::Checkbox("active", &active)) {
        object.SetActive(active);
        _edits.Note(object, "active");
    }
    ImGui::SameLine();
    int layer = object.GetLayer();
    ImGui::SetNextItemWidth(160);
    if (ImGui::BeginCombo("layer", LayerLabel(layer).c_str())) {
        for (int l = 0; l < LayerCount; ++l) {
            // Unnamed layers are left out, except the one the object is on, so the list can mark
            // the current choice.
            if (Layers::LayerToName(l).empty() && l != layer) continue;
            if (ImGui::Selectable(LayerLabel(l).c_str(), l == layer)) {
                object.SetLayer(l);
                _edits.Note(object, "layer");
            }
        }
        ImGui::EndCombo();
    }
    ImGui::TextColored(QuietColor, "tag: %s", object.GetTag().c_str());
    if (ImGui::CollapsingHeader("transform", ImGuiTreeNodeFlags_DefaultOpen)) {
        Transform& t = object.GetTransform();
        Vec3 position = t.GetLocalPosition(), euler = t.GetLocalEulerAngles(), scale = t.GetLocalScale();
        // What physics owns stays editable (paused, a body can be placed),
        // greyed, with the reason under it.
        const PhysicsOwnedPose owned = FieldEditor::PoseOwnedByPhysics(object);
        // DragFloat3 gets the address of x and reads three floats from there, so Vec3 must keep x,
        // y and z side by side.
        const auto drag = [](const char* label, float* v, float speed, bool physics) {
            if (physics) ImGui::PushStyleColor(ImGuiCol_Text, QuietColor);
            const bool changed = ImGui::DragFloat3(label, v, speed);
            if (physics) {
                ImGui::PopStyleColor();
                ImGui::SameLine();
                ImGui::TextColored(QuietColor, "(physics)");
            }
            return changed;
        };
        bool moved = false;
        if (drag("position", &position.x, 0.01f, owned.position)) {
            t.SetLocalPosition(position);
            moved = true;
        }
        if (drag("rotation", &euler.x, 0.5f, owned.rotation)) {
            t.SetLocalEulerAngles(euler);
            moved = true;
        }
        if (owned.Any()) {
            ImGui::PushStyleColor(ImGuiCol_Text, QuietColor);
            ImGui::TextWrapped("%s", owned.note.c_str());
            ImGui::PopStyleColor();
        }
        if (ImGui::DragFloat3("scale", &scale.x, 0.01f)) {
            t.SetLocalScale(scale);
            moved = true;
        }
        // Position, rotation and scale share a single note, whichever of them moved.
        if (moved) _edits.Note(object, "transform");
    }
    DrawComponents(object);
    ImGui::PopID();
}

void Inspector::DrawComponents(GameObject& object) {
    // Describe takes a fresh snapshot of the fields each frame, so an accepted edit shows up in
    // the next one. A component without a registered type has no fields and offers only its
    // enabled box.
    for (ComponentView& view : FieldEditor::Describe(object)) {
        // Keyed by address, so two components of the same type on one object do not share widget
        // state.
        ImGui::PushID(view.component);
        const std::string title = view.type ? view.type->GetName() : std::string("(not level data)");
        if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            bool enabled = view.component->IsEnabled();
            if (ImGui::Checkbox("enabled", &enabled)) {
                view.component->SetEnabled(enabled);
                _edits.Note(*view.component, "enabled");
            }
            for (const FieldView& field : view.fields) {
                ImGui::PushID(field.field);
                nlohmann::json edited;
                if (EditField(field, edited)) {
                    _message = Edit(*view.component, *field.field, edited);
                    _messageIsError = !_message.empty();
                }
                ImGui::PopID();
            }
        }
        ImGui::PopID();
    }
}

std::string Inspector::Edit(Component& component, const FieldInfo& field, const nlohmann::json& value) {
    std::string error = FieldEditor::Apply(component, field, value);
    // An empty string from Apply means the value was taken. Refused values are not noted, so they
    // never reach the saver.
    if (error.empty()) _edits.Note(component, field.name);
    return error;
}

void Inspector::Save() {
    if (!_saver) {
        _message = "Save: this level was not loaded from a file";
        _messageIsError = true;
        return;
    }
    SaveResult result = _saver(_edits);
    _message = std::move(result.message);
    _messageIsError = !result.ok;
    // The notes are dropped only after a successful save; after a failed one they stay, and the
    // next try hands over the same edits.
    if (result.ok) _edits = LevelEdits();
}

} // namespace wf
