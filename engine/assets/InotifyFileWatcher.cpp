#include "engine/assets/InotifyFileWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"

namespace wf {
namespace {

// What can give a file in the folder new content or take it away. Not
// IN_MODIFY: a file half written would be read; its close comes after.
constexpr uint32_t Events = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;

} // namespace

std::unique_ptr<InotifyFileWatcher> InotifyFileWatcher::Open(std::string& error) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        error = "inotify: " + std::error_code(errno, std::generic_category()).message();
        return nullptr;
    }
    return std::unique_ptr<InotifyFileWatcher>(new InotifyFileWatcher(fd));
}

InotifyFileWatcher::~InotifyFileWatcher() { ::close(_fd); }

void InotifyFileWatcher::Watch(std::vector<std::filesystem::path> files) {
    // Events already queued belong to the old set; what they say about files
    // still watched must not be lost.
    Drain();
    std::set<std::filesystem::path> keep;
    for (const auto& f : files) keep.insert(f);
    for (auto it = _changed.begin(); it != _changed.end();) it = keep.count(*it) ? std::next(it) : _changed.erase(it);

    std::map<std::filesystem::path, int> byFolder;
    for (const auto& [wd, folder] : _folders) byFolder[folder] = wd;
    std::map<int, std::set<std::string>> names;
    for (const auto& file : files) {
        std::filesystem::path folder = file.parent_path();
        if (folder.empty()) folder = ".";
        int wd = -1;
        if (auto it = byFolder.find(folder); it != byFolder.end()) {
            wd = it->second;
        } else {
            wd = ::inotify_add_watch(_fd, folder.c_str(), Events | IN_ONLYDIR);
            if (wd < 0) {
                // A folder that does not exist holds nothing to reload yet.
                if (errno != ENOENT && errno != ENOTDIR)
                    Log::Warning("hot reload: cannot watch ", folder.string(), ": ",
                                 std::error_code(errno, std::generic_category()).message());
                continue;
            }
            byFolder[folder] = wd;
            _folders[wd] = folder;
        }
        names[wd].insert(file.filename().string());
    }
    for (auto it = _folders.begin(); it != _folders.end();) {
        if (names.count(it->first)) {
            ++it;
            continue;
        }
        ::inotify_rm_watch(_fd, it->first);
        it = _folders.erase(it);
    }
    _names = std::move(names);
}

void InotifyFileWatcher::Drain() {
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(_fd, buffer, sizeof buffer);
        if (n <= 0) break; // EAGAIN: nothing more queued
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof(inotify_event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                // Events were lost: any watched file may have changed.
                for (const auto& [wd, files] : _names)
                    for (const auto& f : files) _changed.insert(_folders[wd] / f);
                continue;
            }
            auto files = _names.find(event.wd);
            if (files == _names.end() || event.len == 0) continue;
            const std::string file(name, ::strnlen(name, event.len));
            if (files->second.count(file)) _changed.insert(_folders[event.wd] / file);
        }
    }
}

std::vector<std::filesystem::path> InotifyFileWatcher::TakeChanges() {
    Drain();
    std::vector<std::filesystem::path> out(_changed.begin(), _changed.end());
    _changed.clear();
    return out;
}

} // namespace wf
