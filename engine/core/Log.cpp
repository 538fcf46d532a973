/*
 * Passes log lines to one replaceable sink, guarded by a mutex, behind an atomic on/off switch.
 * Emit holds the mutex while the sink runs, so a sink must not log or call SetSink itself.
 * LogCapture swaps in a sink that stores lines and puts the old one back when it ends.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include <SDL.h>

namespace wf {
namespace {

std::atomic<bool> gEnabled{true};

std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}

Log::Sink DefaultSink() {
#ifdef __ANDROID__
    return Log::SdlSink();
#else
    return [](LogLevel level, std::string_view message) {
        // A string_view need not end in a zero byte, so the length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
    };
#endif
}

Log::Sink& CurrentSink() {
    static Log::Sink sink = DefaultSink();
    return sink;
}

} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

Log::Sink Log::SdlSink() {
    return [](LogLevel level, std::string_view message) {
        const SDL_LogPriority priority = level == LogLevel::Error     ? SDL_LOG_PRIORITY_ERROR
                                         : level == LogLevel::Warning ? SDL_LOG_PRIORITY_WARN
                                                                      : SDL_LOG_PRIORITY_INFO;
        SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "%.*s", static_cast<int>(message.size()), message.data());
    };
}

void Log::SetEnabled(bool enabled) { gEnabled.store(enabled); }
bool Log::IsEnabled() { return gEnabled.load(); }

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::Emit(LogLevel level, std::string_view message) {
    if (!IsEnabled()) return;
    std::lock_guard lock(SinkMutex());
    // An empty sink drops the line; calling an empty std::function would throw.
    if (CurrentSink()) CurrentSink()(level, message);
}

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why a capture can't be copied. Nested
    // captures must end in reverse order, or a dead one's sink is put back.
    _previous = Log::SetSink([this](LogLevel level, std::string_view text) { _lines.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(_previous)); }

int LogCapture::Count(LogLevel level, std::string_view containing) const {
    int n = 0;
    // The default empty text is found in every string, so Count(level) counts all lines of that
    // level.
    for (const Line& line : _lines)
        if (line.level == level && line.text.find(containing) != std::string::npos) ++n;
    return n;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const Line& line : _lines)
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

std::string LogCapture::All() const {
    std::string all;
    for (const Line& line : _lines) {
        all += LogLevelName(line.level);
        all += ": ";
        all += line.text;
        all += '\n';
    }
    return all;
}

} // namespace wf
