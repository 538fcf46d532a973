#include "engine/core/Files.h"

#include <SDL.h>

#include <system_error>

namespace wf {
namespace {

// Reads the whole of `file` into `out` (a std::string or a byte vector).
template <class Buffer> LoadResult<Buffer> ReadWhole(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code ec;
    // A folder opens like a file on the desktop and reads as nothing.
    if (std::filesystem::is_directory(file, ec)) return LoadResult<Buffer>::Failure(name + ": a folder, not a file");
    SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
    if (!rw) {
        // SDL says only that the open failed; on the desktop the file system
        // tells a missing file from one we may not read.
        if (!std::filesystem::exists(file, ec)) return LoadResult<Buffer>::Failure(name + ": no such file");
        return LoadResult<Buffer>::Failure(name + ": cannot be opened (" + SDL_GetError() + ")");
    }
    Buffer out;
    // The size is a hint: a stream that cannot tell (-1) is read to its end.
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0) out.reserve(static_cast<size_t>(size));
    char chunk[16 * 1024];
    bool failed = false;
    for (;;) {
        const size_t got = SDL_RWread(rw, chunk, 1, sizeof chunk);
        out.insert(out.end(), chunk, chunk + got);
        if (got < sizeof chunk) {
            // SDL reports an error and the end alike with a short read; a
            // known size tells them apart.
            failed = size >= 0 && static_cast<Sint64>(out.size()) < size;
            break;
        }
    }
    const std::string why = failed ? SDL_GetError() : "";
    SDL_RWclose(rw);
    if (failed) return LoadResult<Buffer>::Failure(name + ": could not be read (" + why + ")");
    return LoadResult<Buffer>::Success(std::move(out));
}

} // namespace

LoadResult<std::vector<uint8_t>> Files::ReadBytes(const std::filesystem::path& file) {
    return ReadWhole<std::vector<uint8_t>>(file);
}

LoadResult<std::string> Files::ReadText(const std::filesystem::path& file) { return ReadWhole<std::string>(file); }

} // namespace wf
