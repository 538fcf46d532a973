/*
 * Connects the general hot reload to the level in play and puts its errors on screen. Each Update
 * lets HotReload decide whether to reload; it asks LevelPath which level to follow and calls
 * Rebuild to load it again. ShowError then brings the panel in line with the error HotReload
 * holds, so it has to come after the reload step.
 */
#include "app/DesignerReload.h"

#include "engine/assets/BuildRecord.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/levels/LevelsManager.h"

namespace wf::app {

// Both callbacks capture this, so the object must stay at one address for as long as it lives.
DesignerReload::DesignerReload(InputSystem& input, std::unique_ptr<FileWatcher> watcher)
    : _input(input), _reload(std::move(watcher), {[this] { return LevelPath(); }, [this] { return Rebuild(); }}) {
    Log::Info("hot reload: on (", _reload.GetWatcher().Kind(), "); F5 reloads the level");
}

bool DesignerReload::Update(bool keyPressed) {
    const bool tried = _reload.Update(keyPressed);
    ShowError();
    return tried;
}

void DesignerReload::ShowError() {
    const std::string& error = _reload.GetError();
    GameObject* root = _root.Get();
    // The panel is hidden, not destroyed, so the next error can use it again.
    if (error.empty()) {
        if (root) root->SetActive(false);
        return;
    }
    if (!root || !_label) {
        root = &_root.Create("HotReloadError", 1001);
        overlay::Box("Backing", root->GetTransform(), {0.5f, 1}, {0.5f, 1}, {0, -20}, {1040, 560},
                     Color{0.35f, 0.02f, 0.04f, 0.9f})
            .raycastTarget = false;
        Text& label = overlay::Label("Text", root->GetTransform(), {0.5f, 1}, {0.5f, 1}, {0, -40}, {1000, 520}, "", 26,
                                     TextAnchor::UpperLeft);
        label.raycastTarget = false;
        label.verticalOverflow = VerticalWrapMode::Truncate;
        _label = Ref<Text>(&label);
    }
    // Set on every update while an error stands, so a second, different error replaces the first.
    _label->text = "Level not reloaded; the last good one plays on. Fix the file and save, or press F5.\n\n" + error;
    root->SetActive(true);
}

// Keeps the manager found last time until it is gone or about to be destroyed, then searches the
// engine's objects again. Objects awaiting destruction are skipped; if several managers qualify,
// the last one found wins.
LevelsManager* DesignerReload::Manager() {
    if (LevelsManager* m = _manager.Get(); m && !m->GetGameObject().IsDestroyPending()) return m;
    _manager.Reset();
    for (const auto& o : Engine::Current().GetObjects())
        if (auto* m = o->GetComponent<LevelsManager>(); m && !o->IsDestroyPending()) _manager = Ref<LevelsManager>(m);
    return _manager.Get();
}

// Empty when there is no manager or its level has no prefab.
std::string DesignerReload::LevelPath() {
    LevelsManager* m = Manager();
    return m && m->GetLevelRecord().prefab ? m->GetLevelRecord().prefab->GetResourcePath() : std::string();
}

// An empty list means success. Pointers are lifted on that path alone, because after a failure the
// old level and the finger on it carry on.
std::vector<std::string> DesignerReload::Rebuild() {
    LevelsManager* m = Manager();
    if (!m) return {"no level is in play"};
    std::vector<std::string> errors = m->ReloadFromDisk();
    // The lifts land at the next frame's start, before any game code of the
    // new level runs: the controller lets go of the old level's body (still
    // there until the frame ends) and cuts the web.
    if (errors.empty()) _input.ReleaseAll();
    return errors;
}

} // namespace wf::app
