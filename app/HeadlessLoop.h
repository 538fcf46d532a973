#pragma once
// Runs the frame loop with a fixed frame time and no window or sound.
#include <filesystem>

#include "app/AppOptions.h"

namespace wf::app {

// Returns the process exit code. Records the run with --record (and
// always under the autoplay, for its lost levels); plays one with --replay.
int RunHeadless(const AppOptions& given, const std::filesystem::path& builtInAssets);

} // namespace wf::app
