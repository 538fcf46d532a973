#pragma once
// The trace file of a run: one JSON line per event-bus send, game-state
// change, sound requested and preference written, with the frame and the game
// time. Tests and tools read it to follow a run from outside. When no file is
// open every hook is a single check.
#include <cstdio>
#include <string>
#include <string_view>

namespace wf {

class GameTrace {
public:
    // Starts writing to `path` (truncating it) and hooks the event bus and
    // the preference store. Returns false, with an error logged, when the
    // file cannot be opened; the game goes on untraced.
    static bool Open(const std::string& path);
    static void Close();
    static bool IsOpen();

    // kind: "event", "state", "sound", "pref"; fields is a JSON object body
    // without braces, already escaped (see Quote).
    static void Write(std::string_view kind, const std::string& fields);
    static void Sound(std::string_view name);
    static std::string Quote(std::string_view text);
};

} // namespace wf
