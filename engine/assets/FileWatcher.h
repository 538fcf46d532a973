#pragma once
// Tells which of a set of files changed on disk, for the designer's hot
// reload. A change is anything that can give the file new content or take
// it away: a write, a rename over it (how most editors save), a delete, a
// new file appearing at the path. Never blocks; the game asks once a frame.
//   auto watcher = FileWatcher::Create();
//   watcher->Watch({"/levels/NewLevels/Level3.json"});
//   if (!watcher->TakeChanges().empty()) ...reload...
// Game thread only.
#include <filesystem>
#include <memory>
#include <vector>

namespace wf {

class FileWatcher {
public:
    virtual ~FileWatcher() = default;

    // The files to watch from now on, replacing the last set. A file that
    // does not exist yet is watched for appearing, as long as its folder
    // exists.
    virtual void Watch(std::vector<std::filesystem::path> files) = 0;
    // The watched files that changed since the last call, each once.
    virtual std::vector<std::filesystem::path> TakeChanges() = 0;
    // "inotify" or "polling", for the log.
    virtual const char* Kind() const = 0;

    // The kernel's notifications where there are any (Linux), else polling.
    static std::unique_ptr<FileWatcher> Create();
};

} // namespace wf
