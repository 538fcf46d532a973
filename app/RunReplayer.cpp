/*
 * Sets up and feeds a replay. PrepareRun loads the recording through Open, which fills a temporary
 * preference folder from it, and then overrides the command line's options with the recorded ones.
 * During the run the loop calls BeforeTick with a rising frame number. The replayer owns the
 * folder, so it must live until the run is over.
 */
#include "app/RunReplayer.h"

#include <stdlib.h>

#include <cstdio>

#include "engine/input/InputSystem.h"
#include "engine/prefs/PrefsStore.h"

namespace wf::app {
namespace fs = std::filesystem;

std::optional<RunReplayer> RunReplayer::Open(const fs::path& file, std::string& error) {
    std::optional<RunRecording> recording = RunRecording::Load(file, error);
    if (!recording) return std::nullopt;
    // Not const, because mkdtemp writes the name it chose over the X characters in place.
    std::string folder = (fs::temp_directory_path() / "webfling-replay-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        error = "no folder for the replay's preferences";
        return std::nullopt;
    }
    {
        // The inner block ends this store's life before the replayer is handed out and the game
        // opens the same folder.
        PrefsStore store = PrefsStore::OpenDirectory(folder);
        for (const auto& [key, value] : recording->prefInts) store.SetInt(key, value);
        for (const auto& [key, value] : recording->prefStrings) store.SetString(key, value);
    }
    return RunReplayer(std::move(*recording), folder);
}

bool RunReplayer::PrepareRun(const AppOptions& given, std::optional<RunReplayer>& replay, AppOptions& run) {
    // Copied first, so without a replay, and also on failure, run holds the options as given.
    run = given;
    if (given.replay.empty()) return true;
    std::string error;
    std::optional<RunReplayer> opened = Open(given.replay, error);
    if (!opened) {
        std::fprintf(stderr, "webfling: cannot replay: %s\n", error.c_str());
        return false;
    }
    replay.emplace(std::move(*opened));
    run = replay->RunOptions(given);
    return true;
}

RunReplayer::RunReplayer(RunReplayer&& other) noexcept
    : _recording(std::move(other._recording)), _prefs(std::move(other._prefs)), _next(other._next) {
    // A moved-from path has no guaranteed value. Clearing it keeps the destructor of the emptied
    // replayer, such as the local one in PrepareRun, from deleting the folder now in use.
    other._prefs.clear();
}

RunReplayer::~RunReplayer() {
    std::error_code ec;
    if (!_prefs.empty()) fs::remove_all(_prefs, ec);
}

AppOptions RunReplayer::RunOptions(AppOptions options) const {
    options.dt = _recording.dt;
    options.level = _recording.level;
    options.offline = _recording.offline;
    options.frames = _recording.frames;
    options.autoplay = false;
    options.prefsDir = _prefs.string();
    // With autoplay off and no record path, RunWindow makes no recorder for a replay.
    options.record.clear();
    options.seed = _recording.seed;
    return options;
}

void RunReplayer::BeforeTick(InputSystem& input, int frame) {
    // _next only moves forward. With events at frames 0, 3 and 3, tick 0 queues one, ticks 1 and 2
    // none, and tick 3 both, in recorded order.
    while (_next < _recording.events.size() && _recording.events[_next].frame <= frame)
        input.Queue(_recording.events[_next++].event);
}

} // namespace wf::app
