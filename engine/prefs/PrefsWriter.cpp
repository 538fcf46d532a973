/*
 * Saves text on a background thread: Submit fills a one-place slot, Run empties it and writes,
 * Flush waits for both, and one mutex guards what they share.
 */
#include "engine/prefs/PrefsWriter.h"

#include "engine/core/Log.h"

namespace wf {

PrefsWriter::PrefsWriter(std::filesystem::path file, WriteFunction write)
    : _file(std::move(file)), _write(std::move(write)), _thread([this] { Run(); }) {}

PrefsWriter::~PrefsWriter() {
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex, so it cannot fall between Run's test and its sleep, where the
        // wake-up would be lost.
        _stop = true;
    }
    _wake.notify_one();
    _thread.join();
}

void PrefsWriter::Submit(std::string text) {
    {
        std::lock_guard lock(_mutex);
        _pending = std::move(text);
    }
    _wake.notify_one();
}

bool PrefsWriter::Flush() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return !_pending && !_writing; });
    return _lastOk;
}

bool PrefsWriter::LastWriteSucceeded() const {
    std::lock_guard lock(_mutex);
    return _lastOk;
}

long PrefsWriter::WriteCount() const {
    std::lock_guard lock(_mutex);
    return _writes;
}

void PrefsWriter::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _pending || _stop; });
        // Stopping still writes what waits: a normal exit keeps every change.
        if (!_pending) return;
        std::string text = std::move(*_pending);
        _pending.reset();
        _writing = true;
        // Unlocked so Submit need not wait for the disk; _writing keeps Flush waiting though the
        // slot is empty.
        lock.unlock();
        const std::string error = _write(_file, text);
        if (!error.empty())
            Log::Error("prefs: could not save ", _file.string(), ": ", error, "; the value is kept in memory for this run");
        lock.lock();
        _writing = false;
        _lastOk = error.empty();
        ++_writes;
        // If B then C arrive while A is written, C replaces B and is written before Flush wakes:
        // two writes.
        if (!_pending) _idle.notify_all();
    }
}

} // namespace wf
