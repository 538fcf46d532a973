#pragma once
// One preference file, held in memory and rewritten whole at each change:
// temp file in the same folder, fsync, rename over the real file, fsync of the
// folder. A kill at any moment therefore leaves the old or the new file, never
// a torn one. Bad files are kept aside (never overwritten) and failed writes
// are logged and survived: the value stays in memory so the game goes on.
//
// Invariants: a key holds exactly one value, an int or a string; while
// IsSaved() is true the file on disk holds exactly the values in memory.
// Not synchronised: call from one thread at a time (PlayerPrefs locks for it).
//
// File shape (FormatVersion 1), keys sorted, nothing else allowed:
//   {"version": 1, "ints": {"key": 3, ...}, "strings": {"key": "text", ...}}
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wf {

class PrefsStore {
public:
    static constexpr std::string_view FileName = "prefs.json";
    static constexpr int FormatVersion = 1;

    // Opens <directory>/prefs.json.
    static PrefsStore OpenDirectory(const std::filesystem::path& directory);
    // Reads the file now; creates its folder (mode 0700, as SDL_GetPrefPath
    // does) when missing. A missing file reads as empty; an unparseable or
    // wrongly shaped one reads as empty with one warning and is renamed to
    // <file>.corrupt (or .corrupt.1, .corrupt.2, ... if that name is taken).
    explicit PrefsStore(std::filesystem::path file);

    PrefsStore(PrefsStore&&) = default;
    PrefsStore& operator=(PrefsStore&&) = default;
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // The stored int, or defaultValue when the key is absent or holds a string.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    // The stored string, or defaultValue when the key is absent or holds an int.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    // Every key, sorted.
    std::vector<std::string> Keys() const;

    // Each of these rewrites the file before returning (unless nothing
    // changed and the file already holds the values). A key that held the
    // other type is replaced. Keys and strings must be UTF-8: invalid bytes are
    // replaced by U+FFFD, with an error logged, so memory and file agree.
    void SetInt(std::string_view key, std::int32_t value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    const std::filesystem::path& FilePath() const { return _file; }
    // false after a write failed, until a later write succeeds.
    bool IsSaved() const { return _saved; }

    // The JSON text of a value as it is written to the file: 42, "text".
    static std::string ValueText(std::int32_t value);
    static std::string ValueText(std::string_view value);

private:
    using Value = std::variant<std::int32_t, std::string>;

    void Load();
    void KeepAside(const std::string& whatIsWrong);
    void Save();
    std::string Serialize() const;

    std::filesystem::path _file;
    std::map<std::string, Value, std::less<>> _values;
    bool _saved = true;
    // Non-empty when the file on disk must not be written over (it could not
    // be read, or a corrupt one could not be kept aside): says why.
    std::string _writeBlocked;
};

} // namespace wf
