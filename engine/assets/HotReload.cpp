#include "engine/assets/HotReload.h"

#include <algorithm>
#include <deque>
#include <set>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace wf {

HotReload::HotReload(std::unique_ptr<FileWatcher> watcher, Hooks hooks)
    : _watcher(std::move(watcher)), _hooks(std::move(hooks)) {}

std::vector<std::filesystem::path> HotReload::FilesOf(const std::string& resourcePath) {
    std::vector<std::filesystem::path> files;
    std::set<std::string> seen{resourcePath};
    std::deque<std::string> todo{resourcePath};
    const auto roots = Resources::GetRoots();
    while (!todo.empty()) {
        const std::string path = todo.front();
        todo.pop_front();
        for (const auto& root : roots) files.push_back(root / (path + ".json"));
        // A file that does not load names no prefabs; its own path is
        // watched all the same, so that fixing it is seen.
        auto prefab = Resources::LoadPrefab(path, false);
        if (!prefab) continue;
        for (const std::string& nested : prefab.Value()->NestedPrefabPaths())
            if (seen.insert(nested).second) todo.push_back(nested);
    }
    return files;
}

void HotReload::WatchLevel(const std::string& level, bool keepOld) {
    std::vector<std::filesystem::path> files = level.empty() ? std::vector<std::filesystem::path>{} : FilesOf(level);
    if (keepOld)
        for (const auto& f : _watched)
            if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
    _level = level;
    _watched = files;
    _watcher->Watch(std::move(files));
}

bool HotReload::Update(bool reloadNow) {
    const std::string level = _hooks.levelPath();
    if (level != _level) {
        // A new level in play: the old one's errors are not this one's.
        _error.clear();
        WatchLevel(level, false);
    }
    const auto changed = _watcher->TakeChanges();
    if ((!reloadNow && changed.empty()) || level.empty()) return false;
    for (const auto& file : changed) Log::Info("hot reload: ", file.string(), " changed");
    const std::vector<std::string> errors = _hooks.reload();
    _error.clear();
    for (const std::string& e : errors) _error += (_error.empty() ? "" : "\n") + e;
    if (errors.empty()) Log::Info("hot reload: ", level, " reloaded");
    else Log::Error("hot reload: ", level, " not reloaded, the last good one plays on: ", _error);
    // The rebuilt level may place other prefabs; a broken one keeps the
    // last good one's files watched too, for the fix may be in any of them.
    WatchLevel(_hooks.levelPath(), !errors.empty());
    return true;
}

} // namespace wf
