#pragma once
// Writes a preference file's text to disk on a thread of its own, so that a
// change costs the game's frame no fsync. Writes coalesce: text handed over
// while a write runs waits, and newer text replaces it, so the file goes from
// one whole state the game had to a later one, never back and never torn
// (each write is the temp-file, fsync, rename, fsync-folder of PrefsStore).
//
// Invariant: once Flush() returns, the file holds the last text submitted
// before it (or the write failed and was logged).
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace wf {

class PrefsWriter {
public:
    // Writes `text` to `file` and returns what went wrong, or empty.
    using WriteFunction = std::function<std::string(const std::filesystem::path& file, const std::string& text)>;

    PrefsWriter(std::filesystem::path file, WriteFunction write);
    // Writes what is still waiting, then stops the thread.
    ~PrefsWriter();
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    // Hands the file's new text over and returns at once.
    void Submit(std::string text);
    // Waits until every text submitted so far is on disk; false when the
    // last write failed.
    bool Flush();
    // Without waiting: false when the last finished write failed.
    bool LastWriteSucceeded() const;
    // Writes finished so far (each a full atomic rewrite).
    long WriteCount() const;

private:
    void Run();

    const std::filesystem::path _file;
    const WriteFunction _write;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::optional<std::string> _pending;
    bool _writing = false;
    bool _stop = false;
    bool _lastOk = true;
    long _writes = 0;
    std::thread _thread; // last: starts once the fields above exist
};

} // namespace wf
