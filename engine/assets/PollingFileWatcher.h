#pragma once
// FileWatcher that compares each file's state (present, size, modification
// time, inode) with the last look, at every TakeChanges. For systems without
// inotify; a handful of level files costs a few stat calls a frame.
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/assets/FileWatcher.h"

namespace wf {

class PollingFileWatcher final : public FileWatcher {
public:
    void Watch(std::vector<std::filesystem::path> files) override;
    std::vector<std::filesystem::path> TakeChanges() override;
    const char* Kind() const override { return "polling"; }

private:
    struct State {
        bool exists = false;
        uint64_t size = 0;
        int64_t modifiedNs = 0;
        int64_t changedNs = 0;
        uint64_t inode = 0;
        bool operator==(const State&) const = default;
    };
    static State Look(const std::filesystem::path& file);

    std::map<std::filesystem::path, State> _files;
};

} // namespace wf
