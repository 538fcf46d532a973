/*
 * Detects file changes by comparing stat results with a stored map of path to last state. Watch
 * swaps the set of paths but carries known states over, and TakeChanges stores each new state as
 * it reports it, so one change is returned once.
 */
#include "engine/assets/PollingFileWatcher.h"

#include <sys/stat.h>

namespace wf {

PollingFileWatcher::State PollingFileWatcher::Look(const std::filesystem::path& file) {
    struct stat st {};
    State s;
    // A path that cannot be read gives the default state, so a deletion shows up as a change,
    // while a file that stays missing is not reported again.
    if (::stat(file.c_str(), &st) != 0) return s;
    s.exists = true;
    s.size = static_cast<uint64_t>(st.st_size);
    s.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.inode = static_cast<uint64_t>(st.st_ino);
    return s;
}

void PollingFileWatcher::Watch(std::vector<std::filesystem::path> files) {
    std::map<std::filesystem::path, State> next;
    for (auto& file : files) {
        auto it = _files.find(file);
        // A file watched before keeps its last look, so a change that fell
        // between two calls of Watch is still seen.
        next[file] = it != _files.end() ? it->second : Look(file);
    }
    _files = std::move(next);
}

std::vector<std::filesystem::path> PollingFileWatcher::TakeChanges() {
    std::vector<std::filesystem::path> changed;
    for (auto& [file, last] : _files) {
        const State now = Look(file);
        if (now == last) continue;
        last = now;
        changed.push_back(file);
    }
    return changed;
}

} // namespace wf
