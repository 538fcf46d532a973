#pragma once
// The designer's hot reload: the level in play is rebuilt when a file it is
// made from changes on disk (its own file or a prefab it places, directly
// or nested, in any asset root: a designer's --assets folder or assets/), or
// when the designer asks (F5). A reload that fails leaves the level in play
// and keeps the loader's errors for the screen; the next change, or F5, tries
// again. Only what the level in play uses is watched, and again after each
// level change. Only the window's interactive runs make one.
//   HotReload reload(FileWatcher::Create(), {levelPathOfThePlay, rebuildIt});
//   each frame: reload.Update(f5Pressed); show reload.GetError() while it is not empty
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FileWatcher.h"

namespace wf {

class HotReload {
public:
    struct Hooks {
        // Resource path of the level in play ("NewLevels/Level3"); empty when none.
        std::function<std::string()> levelPath;
        // Rebuilds the level in play from its files: the loader's errors, or
        // empty when it worked.
        std::function<std::vector<std::string>()> reload;
    };

    HotReload(std::unique_ptr<FileWatcher> watcher, Hooks hooks);

    // Once a frame; `reloadNow` is the designer's key. True when it reloaded
    // or tried to.
    bool Update(bool reloadNow);
    // The errors of the last reload, one a line, while it has not worked.
    const std::string& GetError() const { return _error; }
    const std::vector<std::filesystem::path>& GetWatched() const { return _watched; }
    const FileWatcher& GetWatcher() const { return *_watcher; }

    // The files a level is made from, in every asset root (a file that a
    // designer's root does not hold yet may appear there and replace the
    // built-in one): its own and, through the prefabs it places, theirs.
    static std::vector<std::filesystem::path> FilesOf(const std::string& resourcePath);

private:
    void WatchLevel(const std::string& level, bool keepOld);

    std::unique_ptr<FileWatcher> _watcher;
    Hooks _hooks;
    std::string _level; // the resource path whose files are watched
    std::vector<std::filesystem::path> _watched;
    std::string _error;
};

} // namespace wf
