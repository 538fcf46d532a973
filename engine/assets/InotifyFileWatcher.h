#pragma once
// FileWatcher on Linux's inotify. It watches the folders of the files rather
// than the files: an editor that saves by writing a new file and renaming it
// over the old one, or by deleting and recreating it, would leave a watch on
// the file itself pointing at a file that is gone.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/FileWatcher.h"

namespace wf {

class InotifyFileWatcher final : public FileWatcher {
public:
    // nullptr (and `error` says why) where inotify cannot be had.
    static std::unique_ptr<InotifyFileWatcher> Open(std::string& error);
    ~InotifyFileWatcher() override;

    void Watch(std::vector<std::filesystem::path> files) override;
    std::vector<std::filesystem::path> TakeChanges() override;
    const char* Kind() const override { return "inotify"; }

private:
    explicit InotifyFileWatcher(int fd) : _fd(fd) {}
    void Drain();

    int _fd;
    // Watch descriptor -> its folder, and the watched file names in it.
    std::map<int, std::filesystem::path> _folders;
    std::map<int, std::set<std::string>> _names;
    std::set<std::filesystem::path> _changed;
};

} // namespace wf
