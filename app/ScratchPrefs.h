#pragma once
// A run of the whole catalogue by the autoplay (--levels all, --gallery)
// starts at the first level and must not touch the player's progress: unless
// a preference folder is given, it gets a fresh one of its own, removed when
// the run ends.
#include <filesystem>

#include "app/AppOptions.h"

namespace wf::app {

class ScratchPrefs {
public:
    // Points `options.prefsDir` at the fresh folder when the run needs one.
    explicit ScratchPrefs(AppOptions& options);
    ~ScratchPrefs();
    ScratchPrefs(const ScratchPrefs&) = delete;
    ScratchPrefs& operator=(const ScratchPrefs&) = delete;

private:
    std::filesystem::path _folder; // empty: none made
};

} // namespace wf::app
