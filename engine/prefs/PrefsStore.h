#pragma once
// One preference file, held in memory and rewritten whole at each change:
// temp file in the same folder, fsync, rename over the real file, fsync of the
// folder. A kill at any moment therefore leaves the old or the new file, never
// a torn one. Bad files are kept aside (never overwritten) and failed writes
// are logged and survived: the value stays in memory so the game goes on.
//
// The temp file has a fresh name each time and is created exclusively, so a
// link, folder or half-written file left at a temp name is never followed,
// never blocks a save, and another writer's temp file is never renamed.
//
// One running game owns a folder: the store holds a lock on
// <file>.lock while open. A second game started on the same folder says so
// once, reads the file, and keeps its own changes in memory; at each later
// change it tries the lock again and, once the first game has gone, merges
// its changes into the file as it is then. The first game's data is never
// written over by the second's stale copy.
//
// Invariants: a key holds exactly one value, an int or a string; while
// IsSaved() is true the file on disk holds exactly the values in memory.
// Not synchronised: call from one thread at a time (PlayerPrefs locks for it).
//
// File shape (FormatVersion 1), keys sorted:
//   {"version": 1, "ints": {"key": 3, ...}, "strings": {"key": "text", ...}}
// A file of another shape is kept aside whole. Within the right shape, one
// bad entry (a fraction among the ints, a number among the strings, an
// oversized value) is dropped and named in a warning; the good keys are kept
// and the file is rewritten without it, a copy of the original kept aside.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace wf {

class PrefsWriter;

class PrefsStore {
public:
    static constexpr std::string_view FileName = "prefs.json";
    static constexpr int FormatVersion = 1;
    // Bounds that keep every save small: our own values are a few bytes, so
    // anything past these came from outside and is refused (Set) or dropped
    // with a warning (load).
    static constexpr size_t MaxKeyBytes = 256;
    static constexpr size_t MaxStringBytes = 4096;
    static constexpr size_t MaxKeys = 1024;
    // A file larger than this is not read at all, only kept aside.
    static constexpr size_t MaxReadBytes = 256u << 20;

    // Opens <directory>/prefs.json.
    static PrefsStore OpenDirectory(const std::filesystem::path& directory);
    // Reads the file now; creates its folder (mode 0700, as SDL_GetPrefPath
    // does) when missing. A missing file reads as empty; an unparseable or
    // wrongly shaped one reads as empty with one warning and is renamed to
    // <file>.corrupt (or .corrupt.1, .corrupt.2, ... if that name is taken).
    explicit PrefsStore(std::filesystem::path file);

    // Waits for a write still running behind (see SetWriteBehind).
    ~PrefsStore();
    PrefsStore(PrefsStore&&) noexcept;
    PrefsStore& operator=(PrefsStore&&) noexcept;
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // The stored int, or defaultValue when the key is absent or holds a string.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    // The stored string, or defaultValue when the key is absent or holds an int.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    // true when the key holds an int (false: a string, or absent).
    bool HoldsInt(std::string_view key) const;
    // Every key, sorted.
    std::vector<std::string> Keys() const;

    // Each of these rewrites the file before returning (unless nothing
    // changed and the file already holds the values); with write-behind on,
    // the new text is handed to the writer thread instead. A key that held the
    // other type is replaced. Keys and strings must be UTF-8: invalid bytes are
    // replaced by U+FFFD, with an error logged, so memory and file agree.
    void SetInt(std::string_view key, std::int32_t value);
    void SetString(std::string_view key, std::string_view value);
    // Several ints in one write: after a kill the file holds all of them or
    // none (values that belong together, such as a level and its number).
    void SetInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // On: every change is serialised at once but written to disk by a
    // thread of the store's own (PrefsWriter), so a change costs no fsync.
    // A kill still leaves a whole file: the last one written, which is never
    // older than the one before it. Off (the default): written before the
    // change returns. Turning it off waits for the writes in flight.
    void SetWriteBehind(bool on);
    // Waits until the file holds every change made so far; returns IsSaved().
    bool Flush();

    const std::filesystem::path& FilePath() const { return _file; }
    // false after a write failed, until a later write succeeds; false too
    // while another running game owns the folder. Waits for a write behind.
    bool IsSaved() const;
    // Rewrites of the file asked for so far (each change that needed one;
    // behind, a later one may replace one still waiting).
    long FileWrites() const { return _fileWrites; }
    // false while another running game holds the folder's lock.
    bool OwnsFolder() const { return !_otherOwner; }

    // The JSON text of a value as it is written to the file: 42, "text".
    static std::string ValueText(std::int32_t value);
    static std::string ValueText(std::string_view value);

    // The process's hold on one folder's lock (shared by its stores there).
    struct FolderLock;

private:
    using Value = std::variant<std::int32_t, std::string>;

    void Load();
    void KeepAside(const std::string& whatIsWrong);
    void KeepCopyAside(const std::vector<std::string>& dropped);
    std::string FreeAsideName() const;
    // true when this store may write: it holds the folder's lock, or no lock
    // can be had here at all; false while another running game holds it.
    bool TryLock();
    void RemoveStaleTemps();
    void TakeOver();
    // Stores one change in memory; false (logged) when it breaks a bound.
    bool Put(std::string key, Value value);
    void Save();
    // No write has failed (one behind: none finished so far), without waiting.
    bool Saved() const;
    std::string Serialize() const;

    std::filesystem::path _file;
    std::map<std::string, Value, std::less<>> _values;
    bool _saved = true;
    // Non-empty when the file on disk must not be written over (it could not
    // be read, or a corrupt one could not be kept aside): says why.
    std::string _writeBlocked;
    // Held while this store owns the folder; null while another game does
    // (or no lock can be had here).
    std::shared_ptr<FolderLock> _lock;
    // Set while writing behind; declared after the lock so that it finishes
    // its last write before the lock goes.
    std::unique_ptr<PrefsWriter> _writer;
    long _fileWrites = 0;
    // While another game owns the folder: this run's changes (nullopt: a
    // deleted key), merged into the file once the lock is ours.
    std::map<std::string, std::optional<Value>, std::less<>> _unsaved;
    bool _deletedAll = false;
    bool _otherOwner = false; // another running game holds the folder's lock
    bool _joinedLock = false; // the lock was already held by another store of this process
    bool _lockWarned = false;
};

} // namespace wf
