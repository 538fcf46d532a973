/*
 * Opens the inotify watcher if it can, and otherwise logs the reason and falls back to polling, so
 * the caller gets a watcher either way.
 */
#include "engine/assets/FileWatcher.h"

#include "engine/assets/InotifyFileWatcher.h"
#include "engine/assets/PollingFileWatcher.h"
#include "engine/core/Log.h"

namespace wf {

std::unique_ptr<FileWatcher> FileWatcher::Create() {
    std::string error;
    if (auto inotify = InotifyFileWatcher::Open(error)) return inotify;
    Log::Warning("hot reload: ", error, "; looking at the files each frame instead");
    return std::make_unique<PollingFileWatcher>();
}

} // namespace wf
