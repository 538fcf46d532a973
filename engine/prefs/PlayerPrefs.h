#pragma once
// The game's preference store, as game code calls it:
// PlayerPrefs::GetInt("curLevelIndex", 0). A static facade over one PrefsStore,
// opened lazily on first use. Every Set/Delete is in memory (and read back)
// when it returns and written to disk behind the game by the store's writer
// thread, so a level switch waits for no fsync; a kill leaves the last file
// written, whole. A normal exit, Flush, Reopen and a change of folder wait
// for the writes in flight.
//
// Where the file lives (first that applies), as <folder>/prefs.json:
//   1. SetDirectory(path)           — the app's command-line option, tests
//   2. $WEBFLING_PREFS_DIR           — tests and scripts
//   3. SetPlatformDefaultDirectory() — a platform's own choice, when it has one
//   4. DefaultDirectory()            — SDL_GetPrefPath("webfling","webfling");
//                                      where SDL finds no home folder, the same
//                                      place on Linux found through the
//                                      password database
// The folder is read when the store opens: changing it (or Reopen) drops the
// open store, and the next call opens the new place.
//
// Main thread by design; every call takes one lock, so calls from different
// threads (one at a time or not) do not race.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace wf {

class PlayerPrefs {
public:
    static constexpr const char* DirectoryEnvVar = "WEBFLING_PREFS_DIR";
    static constexpr const char* Organisation = "webfling";
    static constexpr const char* Application = "webfling";

    // Called after every Set/Delete (even one that changed nothing, or whose
    // write failed), outside the store's lock, with the key and the JSON text
    // of the new value: 42 for an int, "text" (quoted, escaped) for a string,
    // null for a deleted key. DeleteAll reports each key it removed, in order.
    using WriteObserver = std::function<void(const std::string& key, const std::string& valueText)>;

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    // Several ints in one write: after a kill the file holds all or none.
    // The observer hears each key in the order given.
    static void SetInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // An empty path clears the override.
    static void SetDirectory(const std::filesystem::path& directory);
    static void SetPlatformDefaultDirectory(const std::filesystem::path& directory);
    // Drops the open store; the next call re-reads the file (tests).
    static void Reopen();
    // nullptr removes the observer.
    static void SetWriteObserver(WriteObserver observer);

    // The folder the store uses (or will use when it opens), by the precedence above.
    static std::filesystem::path Directory();
    // Directory() / "prefs.json".
    static std::filesystem::path FilePath();
    // SDL's Linux rule: $XDG_DATA_HOME/webfling/webfling, else
    // $HOME/.local/share/webfling/webfling (HOME from the password database
    // when unset). Not created here; the store creates it when it opens.
    static std::filesystem::path DefaultDirectory();
    // false while the last write to disk has failed (the value is in memory).
    // Waits for the writes in flight.
    static bool IsSaved();
    // Waits until the file holds every change made so far; returns IsSaved().
    static bool Flush();
    // true (the default): writes go behind the game; false: each Set is on
    // disk when it returns. Applies to the open store too.
    static void SetWriteBehind(bool on);
    // Rewrites of the file the open store has asked for (0 before it opens).
    static long FileWrites();
};

} // namespace wf
