#pragma once
// Plays a recorded run again (--replay FILE): in a preference folder of its
// own that holds the store as the recording found it, with the recorded
// seed, frame time, level and network switch, queuing each recorded event
// before the tick it was applied in. The player's own preferences are never
// touched. Direct calls the self-player makes (going on after a level it
// gave up) are not input, so a recording of a lost level ends at the loss.
#include <filesystem>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "app/RunRecording.h"

namespace wf {
class InputSystem;
}

namespace wf::app {

class RunReplayer {
public:
    // The run a command line asks for: with --replay, the recorded one (the
    // replayer set), else the options as given. Returns false, with the
    // reason printed, when the file cannot be played.
    static bool PrepareRun(const AppOptions& given, std::optional<RunReplayer>& replay, AppOptions& run);

    // Empty, with error, when the file cannot be played.
    static std::optional<RunReplayer> Open(const std::filesystem::path& file, std::string& error);
    ~RunReplayer();
    RunReplayer(RunReplayer&& other) noexcept;
    RunReplayer& operator=(RunReplayer&&) = delete;

    // The options the run must use: the recorded ones, the replay's
    // preference folder, no autoplay, as many frames as were recorded.
    AppOptions RunOptions(AppOptions options) const;
    uint32_t Seed() const { return _recording.seed; }
    // Queues the events of tick `frame`.
    void BeforeTick(InputSystem& input, int frame);

private:
    RunReplayer(RunRecording recording, std::filesystem::path prefs)
        : _recording(std::move(recording)), _prefs(std::move(prefs)) {}

    RunRecording _recording;
    std::filesystem::path _prefs; // removed with the replayer
    size_t _next = 0;
};

} // namespace wf::app
