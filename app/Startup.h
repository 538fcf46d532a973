#pragma once
// What every run does before its first frame, window or headless: asset
// roots, project settings, where scenes come from, the preference folder.
#include <filesystem>

#include "app/AppOptions.h"

namespace wf {
class Engine;
}

namespace wf::app {

// The built-in asset folder: the source tree's when run from a build, else
// "assets" beside (or one above) the executable.
std::filesystem::path FindBuiltInAssets(const char* argv0);

// Returns false (with the reason logged) when the run cannot start.
bool StartUp(Engine& engine, const AppOptions& options, const std::filesystem::path& builtInAssets);

} // namespace wf::app
