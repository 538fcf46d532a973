#pragma once
// Runs the frame loop with a fixed frame time and no window or sound.
#include <filesystem>

#include "app/AppOptions.h"

namespace wf::app {

// Returns the process exit code.
int RunHeadless(const AppOptions& options, const std::filesystem::path& builtInAssets);

} // namespace wf::app
