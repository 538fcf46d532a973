#pragma once
// The game in a window: SDL events in, the frame loop paced to the target
// frame rate, the GL renderer out. With --screenshot it renders offscreen
// when there is no display, saves the frame after --frames frames and exits;
// --screenshots (autoplay) likewise draws offscreen at the fixed --dt.
#include <filesystem>

#include "app/AppOptions.h"

namespace wf::app {

// True when a window can be opened here (a display, or a run saving screenshots
// that can draw offscreen).
bool CanOpenWindow(const AppOptions& options);

// Returns the process exit code. --record and --replay as in a headless run;
// a replay steps at its recorded frame time and ignores the mouse.
int RunWindow(const AppOptions& given, const std::filesystem::path& builtInAssets);

} // namespace wf::app
