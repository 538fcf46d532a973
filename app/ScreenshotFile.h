#pragma once
// Where F12 puts its pictures, and under which name: the user's pictures
// folder (XDG's, in a "webfling" folder), else the game's data folder, unless
// the run names a screenshots folder; a name that carries the local date and
// time ("webfling-20261226-054130.png") and never that of a file already
// there ("...-2.png", "...-3.png" for several in one second).
#include <ctime>
#include <filesystem>
#include <string>

namespace wf::app {

class ScreenshotFile {
public:
    // The folder for a run whose --screenshots is `screenshotsDir` (may be empty).
    static std::filesystem::path Folder(const std::string& screenshotsDir);
    // A path in `folder` for a picture taken at `now` that names no existing file.
    static std::filesystem::path NextFree(const std::filesystem::path& folder, std::time_t now);

private:
    static std::filesystem::path PicturesFolder();
};

} // namespace wf::app
