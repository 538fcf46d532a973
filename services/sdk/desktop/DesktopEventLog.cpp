#include "services/sdk/desktop/DesktopEventLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "services/sdk/ServiceSdks.h"

namespace wf {
namespace {

std::string UtcTimestamp(std::chrono::system_clock::time_point when) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis % 1000));
    return text;
}

void MaskIn(std::string& line, const std::string& secret) {
    for (size_t at = line.find(secret); at != std::string::npos; at = line.find(secret, at)) {
        line.replace(at, secret.size(), DesktopEventLog::Masked);
        at += std::char_traits<char>::length(DesktopEventLog::Masked);
    }
}

} // namespace

DesktopEventLog::DesktopEventLog(std::filesystem::path file, std::vector<std::string> secrets)
    : _file(std::move(file)), _secrets(std::move(secrets)) {
    // Longest first, so a key containing another is masked whole.
    std::sort(_secrets.begin(), _secrets.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

void DesktopEventLog::Append(const std::string& service, const std::string& event, nlohmann::ordered_json parameters) {
    if (!MainThread::IsCurrent()) {
        // Held weakly: a line posted while the services shut down is dropped
        // with them, never written through a freed log.
        MainThread::Post([weak = weak_from_this(), service, event, parameters = std::move(parameters)] {
            if (auto self = weak.lock()) self->Write(service, event, parameters);
        });
        return;
    }
    Write(service, event, parameters);
}

void DesktopEventLog::Write(const std::string& service, const std::string& event,
                            const nlohmann::ordered_json& parameters) {
    nlohmann::ordered_json record;
    record["service"] = service;
    record["event"] = event;
    record["parameters"] = parameters;
    record["time"] = UtcTimestamp(ServiceSdks::Now());
    // A log made without an engine (a tool reading settings) has no game clock.
    const bool clock = Engine::TryCurrent() != nullptr;
    record["frame"] = clock ? Time::FrameCount() : 0;
    record["gameTime"] = clock ? Time::GetTime() : 0.0;
    std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    for (const std::string& secret : _secrets) MaskIn(line, secret);
    line += '\n';

    std::lock_guard lock(_mutex);
    const bool ok = AppendLine(line);
    if (!ok && !_reportedFailure) {
        _reportedFailure = true;
        Log::Error("Desktop analytics: ", _file.string(), " cannot be written; events are lost");
    } else if (ok) {
        _reportedFailure = false;
    }
}

DesktopEventLog::~DesktopEventLog() {
    if (_fd >= 0) ::close(_fd);
}

void DesktopEventLog::DropTornTail(long size) {
    // The kernel may stop a write that spans pages of the file when the
    // process is killed, leaving the start of a line: the next run that
    // opens the file cuts it back to its last whole line.
    if (size <= 0) return;
    char last = '\n';
    if (::pread(_fd, &last, 1, size - 1) != 1 || last == '\n') return;
    char buffer[4096];
    off_t end = size;
    while (end > 0) {
        const off_t from = end > off_t(sizeof buffer) ? end - off_t(sizeof buffer) : 0;
        const ssize_t n = ::pread(_fd, buffer, size_t(end - from), from);
        if (n <= 0) return;
        for (ssize_t i = n; i-- > 0;)
            if (buffer[i] == '\n') {
                end = from + i + 1;
                if (::ftruncate(_fd, end) == 0)
                    Log::Warning("Desktop analytics: ", _file.string(), " ended in a part line (the game was killed "
                                 "while writing it); cut back to its last whole line");
                return;
            }
        end = from;
    }
    if (::ftruncate(_fd, 0) == 0)
        Log::Warning("Desktop analytics: ", _file.string(), " held only a part line; emptied");
}

bool DesktopEventLog::AppendLine(const std::string& line) {
    // The file stays open between events; only when it has been moved or
    // removed (a reader rotating it) is it opened again, at its name.
    struct stat atName {};
    if (_fd >= 0 && (::stat(_file.c_str(), &atName) != 0 || atName.st_ino != _inode || atName.st_dev != _device)) {
        ::close(_fd);
        _fd = -1;
    }
    if (_fd < 0) {
        std::error_code ignored;
        std::filesystem::create_directories(_file.parent_path(), ignored);
        _fd = ::open(_file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        struct stat opened {};
        if (_fd < 0 || ::fstat(_fd, &opened) != 0) {
            if (_fd >= 0) ::close(_fd);
            _fd = -1;
            return false;
        }
        _inode = opened.st_ino;
        _device = opened.st_dev;
        DropTornTail(opened.st_size);
    }
    // One write per line, straight to the kernel: a kill of the game after
    // it returns keeps the line (nothing waits in a buffer of ours); a kill
    // during it may leave a part line, which the next opening cuts off.
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(_fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(_fd);
            _fd = -1;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

} // namespace wf
