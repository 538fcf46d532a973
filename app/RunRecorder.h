#pragma once
// Records a run as it is played (--record, and every autoplay run, whose
// lost levels leave a replay beside their screenshot): the header when the
// run starts, then every pointer event with the tick it is applied in.
// Events queued during tick n (the autoplay's, a test's) or between ticks
// (the window's) are applied at the start of tick n + 1, which is where a
// replay queues them again.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/RunRecording.h"

namespace wf {
class Engine;
class InputSystem;
}

namespace wf::app {

class RunRecorder {
public:
    // Call after the preference folder is chosen and before the game starts.
    RunRecorder(InputSystem& input, const AppOptions& options, uint32_t seed);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // Before tick `frame` (0 for the first): what was queued since belongs to it.
    void BeforeTick(int frame);
    // The run up to `frames` ticks. Returns what failed, or empty.
    std::string Save(const std::filesystem::path& file, int frames);

private:
    InputSystem& _input;
    RunRecording _recording;
    std::vector<PointerEvent> _pending;
};

// Where the autoplay leaves the replay of a level it lost: beside the
// level's screenshot (level-07.png, level-07.replay.json).
std::filesystem::path LostLevelReplayPath(const std::string& screenshotsDir, int levelNumber);

// Prints "hash: second S frame F HHHHHHHHHHHHHHHH" once per second of game
// time and, with atEnd, "hash: end frame F ...": a recorded run and its
// replays print the same lines.
void PrintWorldHash(const Engine& engine, int framesDone, float dt, bool atEnd);

} // namespace wf::app
