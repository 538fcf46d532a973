#include "engine/core/Files.h"

#include <SDL.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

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

namespace {

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

} // namespace

// Some filesystems cannot sync a folder at all (EINVAL); there is nothing
// more to do on those.
std::string Files::SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return "cannot open folder " + folder.string() + " to sync it: " + ErrnoText(errno);
    int rc = ::fsync(fd);
    int error = errno;
    ::close(fd);
    if (rc != 0 && error != EINVAL) return "cannot sync folder " + folder.string() + ": " + ErrnoText(error);
    return {};
}

std::string Files::WriteAtomically(const std::filesystem::path& file, std::string_view text) {
    // A fresh name, created exclusively (mode 0600): whatever lies at an
    // older temp name (a link, a folder, another program's half-written
    // file) is neither followed nor renamed into place.
    std::string temp = file.string() + ".tmp.XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return "cannot create a temp file beside " + file.string() + ": " + ErrnoText(errno);
    auto fail = [&](const char* step) {
        std::string error = std::string(step) + " " + temp + ": " + ErrnoText(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return error;
    };
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return fail("cannot write");
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("cannot sync");
    int rc = ::close(fd);
    fd = -1;
    if (rc != 0) return fail("cannot close");
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot rename");
    if (std::string error = SyncFolder(FolderOf(file)); !error.empty()) return "written, but " + error;
    return {};
}

} // namespace wf
