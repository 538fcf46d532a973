#pragma once
// The overlay's inspector window (Dear ImGui): the scene as a tree, the
// selected object's name, active flag, layer and transform, and every
// component with its fields as level data names them, each edited live
// through FieldEditor (numbers, booleans, text, enumerations, colours,
// vectors; lists and records as JSON text), with each designer-bound event's
// wiring listed. Every edit is noted, and Save hands the level with those
// notes to the saver the app gives it, so that only the designer's edits
// are written (not what play moved); a save that worked starts the notes
// afresh.
//
// Implements: selection by tree or by Select (the overlay's mouse pick),
// edits with the loader's own checks and its error text shown under the
// component. Does not implement: adding or removing objects or components,
// editing references (their paths mean something only to a level load).
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/LevelEdits.h"
#include "engine/core/Object.h"

namespace wf {

class Component;
class Engine;
class GameObject;
struct FieldInfo;

class Inspector {
public:
    struct SaveResult {
        bool ok = false;
        std::string message; // the file written, or why nothing was
    };
    // Saves the running level, writing only what `edits` names.
    using LevelSaver = std::function<SaveResult(const LevelEdits& edits)>;

    void SetLevelSaver(LevelSaver saver) { _saver = std::move(saver); }
    bool CanSave() const { return static_cast<bool>(_saver); }

    void Select(GameObject* object);
    GameObject* GetSelected() const { return _selected.Get(); }

    // Builds the window into the current ImGui frame.
    void Draw(Engine& engine);
    // An edit of a field as the inspector's editors make it: applied as
    // level data would be, and noted for Save when it was taken. Returns
    // the refusal's message, empty when taken.
    std::string Edit(Component& component, const FieldInfo& field, const nlohmann::json& value);
    // What the Save button does.
    void Save();
    // The edits since the last save that worked.
    const LevelEdits& GetEdits() const { return _edits; }
    // The message of the last refused edit or of the last save.
    const std::string& GetMessage() const { return _message; }

private:
    void Reselect(Engine& engine);
    void DrawTree(Engine& engine);
    void DrawNode(GameObject& object);
    void DrawObject(GameObject& object);
    void DrawComponents(GameObject& object);

    Ref<GameObject> _selected;
    // Where the selection sits, so that a level rebuilt (a save reloads it)
    // shows the same object again.
    std::string _selectedPath;
    LevelEdits _edits;
    bool _revealSelected = false; // open the tree down to a picked object once
    LevelSaver _saver;
    std::string _message;
    bool _messageIsError = false;
};

} // namespace wf
