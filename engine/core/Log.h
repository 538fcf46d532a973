#pragma once
// The one log of the game. Every line goes through here so that one switch
// (SetEnabled) can silence the whole game, warnings and errors included, as the
// analytics manager's showLogs setting asks. Sinks are swappable so that tests
// can read what was logged.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    template <class... Args> static void Info(const Args&... args) { Write(LogLevel::Info, args...); }
    template <class... Args> static void Warning(const Args&... args) { Write(LogLevel::Warning, args...); }
    template <class... Args> static void Error(const Args&... args) { Write(LogLevel::Error, args...); }

    // false silences every line. Thread-safe.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Replaces the sink (stderr by default on the desktop, SDL's log on a
    // phone, where stderr goes nowhere); returns the previous one.
    static Sink SetSink(Sink sink);
    // Writes through SDL's log (the application category; info, warning and
    // error priorities), which reaches the phone's system log.
    static Sink SdlSink();
    static void Emit(LogLevel level, std::string_view message);

    template <class... Args> static void Write(LogLevel level, const Args&... args) {
        if (!IsEnabled()) return;
        std::ostringstream out;
        (out << ... << args);
        Emit(level, out.str());
    }
};

const char* LogLevelName(LogLevel level);

// Collects log lines for the lifetime of the scope (tests).
class LogCapture {
public:
    struct Line { LogLevel level; std::string text; };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    // Lines at the given level containing the text.
    int Count(LogLevel level, std::string_view containing = {}) const;
    bool Contains(std::string_view text) const;
    std::string All() const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    Log::Sink _previous;
};

} // namespace wf
