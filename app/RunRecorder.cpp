/*
 * Gathers what is needed to play a run again and writes it to a file. The constructor copies the
 * settings and stored preferences, then listens to the input queue; events wait in _pending until
 * BeforeTick gives them the number of the tick about to run. The hash lines printed here let a run
 * be compared with its replay.
 */
#include "app/RunRecorder.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "app/WorldHash.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

namespace wf::app {

RunRecorder::RunRecorder(InputSystem& input, const AppOptions& options, uint32_t seed) : _input(input) {
    _recording.seed = seed;
    _recording.dt = options.dt;
    _recording.level = options.level;
    _recording.offline = options.offline;
    // The store as the run found it: the catalogue position and the settings.
    const PrefsStore store(PlayerPrefs::FilePath());
    for (const std::string& key : store.Keys()) {
        if (store.HoldsInt(key)) _recording.prefInts[key] = store.GetInt(key);
        else _recording.prefStrings[key] = store.GetString(key);
    }
    _input.SetQueueObserver([this](const PointerEvent& e) { _pending.push_back(e); });
}

// The observer captures this, so it is removed here; the input must still exist at that point.
RunRecorder::~RunRecorder() { _input.SetQueueObserver(nullptr); }

// An event queued during tick 4 waits here and is filed under 5.
void RunRecorder::BeforeTick(int frame) {
    for (const PointerEvent& e : _pending) _recording.events.push_back({frame, e});
    _pending.clear();
}

// Can be called in mid-run and again later, each time writing everything from the start. Events
// still pending belong to a tick that has not begun and are left out.
std::string RunRecorder::Save(const std::filesystem::path& file, int frames) {
    _recording.frames = frames;
    return _recording.Save(file);
}

std::filesystem::path LostLevelReplayPath(const std::string& screenshotsDir, int levelNumber) {
    char name[64];
    std::snprintf(name, sizeof name, "level-%02d.replay.json", levelNumber);
    return std::filesystem::path(screenshotsDir) / name;
}

void PrintWorldHash(const Engine& engine, int framesDone, float dt, bool atEnd) {
    // Rounded because 1/60 as a float gives 59.99999..., which would be cut to 59. At 60 per
    // second, frame 120 prints as second 2.
    const int perSecond = std::max(1, static_cast<int>(std::lround(1.0 / dt)));
    if (atEnd)
        std::printf("hash: end frame %d %016" PRIx64 "\n", framesDone, WorldHash(engine));
    else if (framesDone % perSecond == 0)
        std::printf("hash: second %d frame %d %016" PRIx64 "\n", framesDone / perSecond, framesDone, WorldHash(engine));
}

} // namespace wf::app
