#pragma once
// The designer's reload in the window: F5, or a file of the level in play
// changed on disk, rebuilds the level from its files through one path, and a
// rebuilt level starts with every pointer lifted: a finger held on the old
// level has nothing to hold in the new one, and a hold left standing would
// pull a body of the level being destroyed. A broken file keeps the last
// good level playing (and the finger on it) and shows the loader's message
// (file, object, field) at the top of the screen until a reload works.
//   DesignerReload reload(input);
//   each frame, before the engine's tick: reload.Update(f5Pressed);
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FileWatcher.h"
#include "engine/assets/HotReload.h"
#include "engine/core/Object.h"
#include "services/overlay/OverlayWidgets.h"

namespace wf {
class InputSystem;
class LevelsManager;
class Text;
}

namespace wf::app {

class DesignerReload {
public:
    explicit DesignerReload(InputSystem& input, std::unique_ptr<FileWatcher> watcher = FileWatcher::Create());

    // Once a frame, before the engine's tick; `keyPressed` is F5. True when
    // it reloaded or tried to.
    bool Update(bool keyPressed);
    const HotReload& GetHotReload() const { return _reload; }

private:
    LevelsManager* Manager();
    std::string LevelPath();
    std::vector<std::string> Rebuild();
    void ShowError();

    InputSystem& _input;
    HotReload _reload;
    Ref<LevelsManager> _manager;
    overlay::OwnedRoot _root;
    Ref<Text> _label;
};

} // namespace wf::app
