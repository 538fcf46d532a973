/*
 * Picks the folder and the file name for a screenshot without creating either; RunWindow makes the
 * folder before it saves. Folder goes from the most specific choice to the most general and stops
 * at the first that is usable, and NextFree then finds an unused name in it.
 */
#include "app/ScreenshotFile.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace wf::app {
namespace {

// An unset variable and an empty one look the same to the callers.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool IsFolder(const std::filesystem::path& path) {
    // With an error code, an unreadable or missing path counts as no folder instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// XDG_PICTURES_DIR="$HOME/Pictures" from user-dirs.dirs, $HOME expanded.
std::filesystem::path FromUserDirs(const std::filesystem::path& file, const std::string& home) {
    // A file that cannot be opened yields no lines, so the result is the empty path.
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // rfind from position 0 is a prefix test, which also passes over lines commented out with
        // #.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        // The quotes go first so that $HOME stands at the front. With home /home/u, "$HOME/Bilder"
        // in quotes becomes /home/u/Bilder. The size test keeps a lone quote from counting as a
        // pair.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        return value;
    }
    return {};
}

} // namespace

std::filesystem::path ScreenshotFile::PicturesFolder() {
    const std::string home = Env("HOME");
    std::filesystem::path pictures = Env("XDG_PICTURES_DIR");
    // Each source is consulted only if the one before named no existing folder, so a stale setting
    // falls through to the next.
    if (!IsFolder(pictures)) {
        const std::string config = Env("XDG_CONFIG_HOME");
        const std::filesystem::path configDir = !config.empty() ? std::filesystem::path(config)
                                                : !home.empty()  ? std::filesystem::path(home) / ".config"
                                                                 : std::filesystem::path();
        if (!configDir.empty()) pictures = FromUserDirs(configDir / "user-dirs.dirs", home);
    }
    if (!IsFolder(pictures) && !home.empty()) pictures = std::filesystem::path(home) / "Pictures";
    return IsFolder(pictures) ? pictures / "webfling" : std::filesystem::path();
}

std::filesystem::path ScreenshotFile::Folder(const std::string& screenshotsDir) {
    if (!screenshotsDir.empty()) return screenshotsDir;
    if (std::filesystem::path pictures = PicturesFolder(); !pictures.empty()) return pictures;
    // No pictures folder (a server, a bare account): the game's own data folder.
    if (char* pref = SDL_GetPrefPath("webfling", "webfling")) {
        // Copied into a path before SDL_free releases SDL's string.
        std::filesystem::path folder = std::filesystem::path(pref) / "screenshots";
        SDL_free(pref);
        return folder;
    }
    return std::filesystem::current_path() / "screenshots";
}

std::filesystem::path ScreenshotFile::NextFree(const std::filesystem::path& folder, std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string("webfling-") + stamp;
    std::error_code ec;
    std::filesystem::path candidate = folder / (base + ".png");
    // Counting starts at 2 because the plain name is the first picture. If exists fails with an
    // error it returns false, which ends the loop with the current candidate.
    for (int n = 2; std::filesystem::exists(candidate, ec); ++n) candidate = folder / (base + "-" + std::to_string(n) + ".png");
    return candidate;
}

} // namespace wf::app
