#pragma once
// What a run needs to be played again exactly: the random seed, the frame
// time, the level asked for, the network switch, the whole preference store
// as the run found it (the catalogue position and the settings), and every
// pointer event with the frame it was applied in. A JSON file:
//   {"version": 1, "seed": 7, "dt": 0.0166667, "level": "", "offline": true,
//    "frames": 5400, "prefs": {"ints": {...}, "strings": {...}},
//    "events": [[frame, "down"|"move"|"up"|"cancel", finger, button, x, y], ...]}
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"

namespace wf::app {

struct RunRecording {
    static constexpr int FormatVersion = 1;

    struct Event {
        int frame = 0; // the tick before which it is queued, counted from 0
        PointerEvent event;
    };

    uint32_t seed = 0;
    float dt = 1.0f / 60;
    std::string level;
    bool offline = false;
    int frames = 0; // ticks the run lasted
    std::map<std::string, int32_t> prefInts;
    std::map<std::string, std::string> prefStrings;
    std::vector<Event> events; // in the order they were queued

    // Returns what failed, or empty.
    std::string Save(const std::filesystem::path& file) const;
    // Empty on failure, with error naming the file and the field.
    static std::optional<RunRecording> Load(const std::filesystem::path& file, std::string& error);
};

} // namespace wf::app
