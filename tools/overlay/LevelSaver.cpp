/*
 * Walks the engine's objects for the levels manager, asks the level writer which file its record
 * came from, then hands over record, file and edits. Each failed step returns at once with its own
 * message.
 */
#include "tools/overlay/LevelSaver.h"

#include "engine/assets/LevelWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/levels/LevelsManager.h"

namespace wf {

Inspector::SaveResult LevelSaver::SaveLevelInPlay(Engine& engine, const LevelEdits& edits) {
    const LevelsManager* manager = nullptr;
    // The loop runs on after a match, so of several live managers the last in the list is used.
    for (const auto& object : engine.GetObjects())
        if (object && !object->IsDestroyPending())
            if (const auto* m = object->GetComponent<LevelsManager>()) manager = m;
    if (!manager || !manager->GetLevelRecord().prefab) return {false, "Save: no level is in play"};
    if (edits.Empty()) return {false, "Save: nothing edited yet"};
    const BuildRecord& record = manager->GetLevelRecord();
    const auto file = LevelWriter::FileOf(record);
    if (!file) return {false, "Save: " + file.ErrorText()};
    const auto saved = LevelWriter::Save(record, file.Value(), edits);
    if (!saved) return {false, "Save: " + saved.ErrorText()};
    std::string message = "Saved " + file.Value().string();
    // Edits the writer left out do not make the result a failure: ok stays true and each gets its
    // own line.
    for (const std::string& line : saved.Value().notSaved) message += "\nnot saved: " + line;
    return {true, message};
}

} // namespace wf
