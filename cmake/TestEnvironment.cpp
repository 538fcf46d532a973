// What every test program runs with unless its caller says otherwise: no
// sound device and an offscreen window, also for the game it starts as a
// child. Set here rather than as CTest's per-test environment, which carries
// only the first variable of a list through GoogleTest's test discovery; and
// a test program started by hand behaves as under CTest.
#include <cstdlib>

namespace {

const bool environmentSet = [] {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return true;
}();

} // namespace
