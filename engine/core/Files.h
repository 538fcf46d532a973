#pragma once
// The one way game data is read: whole files through SDL's RWops, which reach
// the file system on the desktop and the assets packed in the app's package
// on a phone. A failure comes back as the engine's load result, naming the
// file: "<file>: no such file", "<file>: cannot be opened (<why>)" or
// "<file>: could not be read (<why>)". Callers add what the file is for.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/LoadResult.h"

namespace wf {

class Files {
public:
    static LoadResult<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& file);
    static LoadResult<std::string> ReadText(const std::filesystem::path& file);
};

} // namespace wf
