/*
 * Writes JSON lines to one file for as long as gFile is set. Open installs observers on the event
 * bus and the preference store; their callbacks format fields and hand them to Write, which adds
 * frame and time. gMutex covers changes of gFile and the output itself, so lines from different
 * threads do not mix. Close, or a failed write, sets gFile back to null.
 */
#include "game/core/GameTrace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameEvents.h"

namespace wf {
namespace {

std::FILE* gFile = nullptr;
std::mutex gMutex;

} // namespace

std::string GameTrace::Quote(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        // Bytes of UTF-8 text above 0x7F would be negative in a signed char and fall into the <
        // 0x20 branch; unsigned, they pass through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

bool GameTrace::Open(const std::string& path) {
    Close();
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        Log::Error("trace: cannot write ", path, "; running without a trace");
        return false;
    }
    {
        std::lock_guard lock(gMutex);
        gFile = f;
    }
    GameEvents::SetSendObserver([](std::string_view event, const std::string& args) {
        Write("event", "\"name\":" + Quote(event) + ",\"args\":" + Quote(args));
        // A state change thus yields two lines, "event" and then "state".
        if (event == GameEvents::GameStateChanged.GetName()) Write("state", "\"state\":" + Quote(args));
    });
    PlayerPrefs::SetWriteObserver([](const std::string& key, const std::string& valueText) {
        // The store gives the value as JSON text already.
        Write("pref", "\"key\":" + Quote(key) + ",\"value\":" + valueText);
    });
    return true;
}

void GameTrace::Close() {
    std::lock_guard lock(gMutex);
    if (!gFile) return;
    GameEvents::SetSendObserver(nullptr);
    PlayerPrefs::SetWriteObserver(nullptr);
    std::fclose(gFile);
    gFile = nullptr;
}

bool GameTrace::IsOpen() { return gFile != nullptr; }

void GameTrace::Write(std::string_view kind, const std::string& fields) {
    if (!gFile) return;
    unsigned long long frame = 0;
    double time = 0;
    if (Engine* e = Engine::TryCurrent()) {
        frame = e->GetTime().frameCount;
        time = e->GetTime().time;
    }
    std::lock_guard lock(gMutex);
    // The file may have been closed while this thread waited for the lock.
    if (!gFile) return;
    const int written = std::fprintf(gFile, "{\"frame\":%llu,\"time\":%.4f,\"kind\":%s,%s}\n", frame, time,
                                     Quote(kind).c_str(), fields.c_str());
    // Flushing each line lets a reader follow the run and brings a write error to light here.
    if (written < 0 || std::fflush(gFile) != 0) {
        // A full disk: say so once and stop, rather than lose lines quietly.
        Log::Error("trace: writing failed (", std::strerror(errno), "); the trace stops here");
        std::fclose(gFile);
        gFile = nullptr;
    }
}

void GameTrace::Sound(std::string_view name) {
    if (gFile) Write("sound", "\"name\":" + Quote(name));
}

} // namespace wf
