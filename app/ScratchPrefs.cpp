/*
 * Redirects the preferences of a full autoplay run to a temporary folder for as long as the object
 * lives, so it must outlast the run.
 */
#include "app/ScratchPrefs.h"

#include <cstdio>
#include <string>
#include <system_error>

#include <unistd.h>

namespace wf::app {

ScratchPrefs::ScratchPrefs(AppOptions& options) {
    // A levels value of 0 means the whole catalogue; autoplay with 3 levels leaves the options
    // untouched.
    if (!options.autoplay || options.levels != 0 || !options.prefsDir.empty() || !options.level.empty()) return;
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "webfling-catalogue-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) {
        // The player's own folder then; the run still proves the levels.
        std::fprintf(stderr, "webfling: no scratch preference folder could be made; using the player's\n");
        return;
    }
    // Set only after mkdtemp succeeded, so the destructor removes nothing but a folder made here.
    _folder = pattern;
    options.prefsDir = _folder.string();
}

ScratchPrefs::~ScratchPrefs() {
    if (_folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(_folder, ec);
}

} // namespace wf::app
