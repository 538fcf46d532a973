#pragma once
// The one way game data is read: whole files through SDL's RWops, which reach
// the file system on the desktop and the assets packed in the app's package
// on a phone. A failure comes back as the engine's load result, naming the
// file: "<file>: no such file", "<file>: cannot be opened (<why>)" or
// "<file>: could not be read (<why>)". Callers add what the file is for.
// Writing (preferences, a designer's saved level) is to the desktop's own
// file system, atomically.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadResult.h"

namespace wf {

class Files {
public:
    static LoadResult<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& file);
    static LoadResult<std::string> ReadText(const std::filesystem::path& file);

    // Replaces `file` with `text` so that a crash leaves the old file or the
    // new one, never a mix: a temp file in the same folder, fsync, rename
    // over the file, fsync of the folder. Returns what went wrong, or empty;
    // on failure before the rename the old file is untouched and the temp
    // file removed. The folder must exist.
    static std::string WriteAtomically(const std::filesystem::path& file, std::string_view text);
    // Makes a rename or creation inside the folder durable; returns what
    // went wrong, or empty.
    static std::string SyncFolder(const std::filesystem::path& folder);
};

} // namespace wf
