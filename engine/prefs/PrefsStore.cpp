#include "engine/prefs/PrefsStore.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

namespace wf {
namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;
// Written with ordered_json so "version" comes first; the maps are already sorted.
using OrderedJson = nlohmann::ordered_json;

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string Quoted(std::string_view text) {
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

fs::path FolderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Creates the folder and its missing parents with mode 0700, as
// SDL_GetPrefPath does. Returns what went wrong, or empty.
std::string EnsureFolder(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return {};
        return folder.string() + " is not a folder";
    }
    fs::path partial;
    for (const fs::path& part : folder) {
        if (part.empty()) continue;
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0) {
            Files::SyncFolder(FolderOf(partial)); // best effort: the file's own sync matters more
            continue;
        }
        if (errno != EEXIST) return "cannot create folder " + partial.string() + ": " + ErrnoText(errno);
    }
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "cannot create folder " + folder.string();
    return {};
}

enum class ReadResult { Ok, Missing, Failed, TooBig };

ReadResult ReadWhole(const fs::path& file, std::string& text, std::string& error) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR: a parent is not a folder, so there is no file either.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        error = ErrnoText(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = "it is a folder";
        return ReadResult::Failed;
    }
    if (st.st_size > static_cast<off_t>(PrefsStore::MaxReadBytes)) {
        ::close(fd);
        error = "it holds " + std::to_string(st.st_size) + " bytes, far more than preferences ever take";
        return ReadResult::TooBig;
    }
    text.clear();
    char buffer[16 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

// At most this much of a bad value goes into a warning.
std::string Shown(const Json& value) {
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return text;
}

// Fills values from the file text. Returns what is wrong with the file's
// shape (then nothing of it is used), or empty; entries that are wrong on
// their own are left out and described in dropped.
template <class Map>
std::string Parse(const std::string& text, Map& values, std::vector<std::string>& dropped) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {
        return std::string("not valid JSON: ") + e.what();
    }
    if (!root.is_object()) return "the top level is not an object";
    if (!root.contains("version")) return "no \"version\"";
    const Json& version = root["version"];
    if (!version.is_number_integer() || version.get<std::int64_t>() != PrefsStore::FormatVersion)
        return "\"version\" is " + Shown(version) + ", not " + std::to_string(PrefsStore::FormatVersion);
    if (!root.contains("ints") || !root["ints"].is_object()) return "\"ints\" is missing or not an object";
    if (!root.contains("strings") || !root["strings"].is_object()) return "\"strings\" is missing or not an object";
    for (const auto& item : root.items()) {
        if (item.key() != "version" && item.key() != "ints" && item.key() != "strings")
            dropped.push_back("unknown member " + Quoted(item.key()));
    }

    auto keyFits = [&](const std::string& group, const std::string& key) {
        if (key.size() > PrefsStore::MaxKeyBytes) {
            dropped.push_back(group + " has a key of " + std::to_string(key.size()) + " bytes, longer than " +
                              std::to_string(PrefsStore::MaxKeyBytes));
            return false;
        }
        if (values.size() >= PrefsStore::MaxKeys) {
            dropped.push_back(group + "." + Quoted(key) + " is past the first " + std::to_string(PrefsStore::MaxKeys) +
                              " keys");
            return false;
        }
        return true;
    };
    for (const auto& item : root["ints"].items()) {
        const Json& v = item.value();
        bool fits = false;
        if (v.is_number_unsigned()) {
            fits = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
        } else if (v.is_number_integer()) {
            std::int64_t i = v.get<std::int64_t>();
            fits = i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max();
        }
        const std::string name = "\"ints\"." + Quoted(item.key());
        if (!fits) {
            dropped.push_back(name + " is " + Shown(v) + ", not a 32-bit integer");
            continue;
        }
        if (keyFits("\"ints\"", item.key())) values.emplace(item.key(), static_cast<std::int32_t>(v.get<std::int64_t>()));
    }
    for (const auto& item : root["strings"].items()) {
        const Json& v = item.value();
        const std::string name = "\"strings\"." + Quoted(item.key());
        if (!v.is_string()) {
            dropped.push_back(name + " is " + Shown(v) + ", not a string");
        } else if (v.get_ref<const std::string&>().size() > PrefsStore::MaxStringBytes) {
            dropped.push_back(name + " is a text of " + std::to_string(v.get_ref<const std::string&>().size()) +
                              " bytes, longer than " + std::to_string(PrefsStore::MaxStringBytes));
        } else if (values.count(item.key())) {
            dropped.push_back(name + " is in both \"ints\" and \"strings\" (the int is kept)");
        } else if (keyFits("\"strings\"", item.key())) {
            values.emplace(item.key(), v.get<std::string>());
        }
    }
    return {};
}

std::string WriteAtomically(const fs::path& file, std::string_view text) {
    if (std::string error = EnsureFolder(FolderOf(file)); !error.empty()) return error;
    return Files::WriteAtomically(file, text);
}

// Keys and strings go into JSON, which must be UTF-8; invalid bytes become
// U+FFFD here, so what is in memory is exactly what the file will hold.
std::string Repaired(std::string_view text, std::string_view what) {
    std::string original(text);
    std::string repaired = Json::parse(Quoted(original)).get<std::string>();
    if (repaired != original) Log::Error("prefs: a ", what, " is not valid UTF-8; stored as ", Quoted(repaired));
    return repaired;
}

} // namespace

// The folder lock of this process: one per lock file, shared by every store
// of the process on that file. POSIX record locks belong to a process (two
// stores of one game never exclude each other, a forked child does not
// inherit them) but vanish when any descriptor of the file closes, so the
// process keeps exactly one descriptor per lock file.
struct PrefsStore::FolderLock {
    int fd = -1;
    pid_t owner = 0; // a forked child holds a copy of the parent's entry, not its lock
    ~FolderLock() {
        if (fd >= 0) ::close(fd);
    }
};

namespace {

std::mutex gLocksMutex;
std::map<std::string, std::weak_ptr<PrefsStore::FolderLock>>& Locks() {
    static auto* locks = new std::map<std::string, std::weak_ptr<PrefsStore::FolderLock>>;
    return *locks;
}

std::string LockPath(const fs::path& file) { return fs::absolute(file).lexically_normal().string() + ".lock"; }

// The process named in a lock file, for the message of the game that finds it taken.
std::string LockHolder(int fd) {
    char text[32] = {};
    ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid = n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid.empty() ? std::string("another running game") : "another running game (process " + pid + ")";
}

} // namespace

PrefsStore PrefsStore::OpenDirectory(const fs::path& directory) { return PrefsStore(directory / FileName); }

PrefsStore::PrefsStore(fs::path file) : _file(std::move(file)) {
    if (std::string error = EnsureFolder(FolderOf(_file)); !error.empty())
        Log::Error("prefs: no folder for ", _file.string(), ": ", error, "; changes will be kept in memory only");
    else if (!TryLock())
        _otherOwner = true;
    if (_otherOwner) {
        _saved = false;
    } else {
        RemoveStaleTemps();
    }
    Load();
}

PrefsStore::~PrefsStore() = default;

bool PrefsStore::TryLock() {
    const std::string path = LockPath(_file);
    std::lock_guard guard(gLocksMutex);
    auto& locks = Locks();
    if (auto it = locks.find(path); it != locks.end()) {
        if (auto held = it->second.lock(); held && held->owner == ::getpid()) {
            _lock = std::move(held);
            return true;
        }
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // No lock can be had here (a read-only folder, a link in the way):
        // go on as the only game; the saves themselves report what fails.
        if (!_lockWarned) Log::Warning("prefs: cannot open the lock ", path, ": ", ErrnoText(errno),
                                       "; another game on the same folder would not be noticed");
        _lockWarned = true;
        return true;
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &whole) != 0) {
        const int error = errno;
        if (error == EACCES || error == EAGAIN) {
            if (!_lockWarned)
                Log::Warning("prefs: ", FolderOf(_file).string(), " is in use by ", LockHolder(fd),
                             "; this game reads the progress stored there and keeps its own changes in memory"
                             " until that game has closed, so nothing of either is lost");
            _lockWarned = true;
            ::close(fd);
            return false;
        }
        Log::Warning("prefs: cannot lock ", path, ": ", ErrnoText(error), "; going on without the lock");
        ::close(fd);
        return true;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // Only the message of a second game loses the process number.
    }
    auto held = std::make_shared<FolderLock>();
    held->fd = fd;
    held->owner = ::getpid();
    locks[path] = held;
    _lock = std::move(held);
    return true;
}

void PrefsStore::RemoveStaleTemps() {
    // Left by a kill between creating a temp file and renaming it. Only files
    // and links go (a link itself, never what it points at); this game owns
    // the folder, so no other writer is between the two steps.
    const std::string prefix = _file.filename().string() + ".tmp";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(FolderOf(_file), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            ::unlink(entry.path().c_str());
    }
}

void PrefsStore::Load() {
    std::string text;
    std::string error;
    switch (ReadWhole(_file, text, error)) {
    case ReadResult::Missing: return;
    case ReadResult::Failed:
        // Never write over what we could not read: it may be the player's progress.
        _writeBlocked = "it exists but could not be read (" + error + ")";
        Log::Error("prefs: cannot read ", _file.string(), ": ", error,
                   "; starting with empty preferences and leaving the file as it is");
        return;
    case ReadResult::TooBig:
        if (_otherOwner) {
            Log::Warning("prefs: ", _file.string(), " is not ours to read: ", error);
            return;
        }
        KeepAside(error);
        return;
    case ReadResult::Ok: break;
    }
    decltype(_values) values;
    std::vector<std::string> dropped;
    if (std::string wrong = Parse(text, values, dropped); !wrong.empty()) {
        // The other game may be about to replace it; only the owner moves it.
        if (_otherOwner) Log::Warning("prefs: ", _file.string(), " is corrupt (", wrong, "); reading it as empty");
        else KeepAside(wrong);
        return;
    }
    _values = std::move(values);
    if (dropped.empty()) return;
    if (_otherOwner) {
        for (const std::string& what : dropped)
            Log::Warning("prefs: ", _file.string(), ": ", what, "; left out, the other keys are read");
        return;
    }
    KeepCopyAside(dropped);
    Save(); // the file now holds what memory does
}

std::string PrefsStore::FreeAsideName() const {
    // The first free name, so that an earlier corrupt file is not lost.
    for (int n = 0; n < 100000; ++n) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on one long + chain.
        std::string candidate = _file.string();
        candidate += ".corrupt";
        if (n > 0) {
            candidate += '.';
            candidate += std::to_string(n);
        }
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) return candidate;
    }
    return {};
}

void PrefsStore::KeepAside(const std::string& whatIsWrong) {
    std::string aside = FreeAsideName();
    if (aside.empty() || ::rename(_file.c_str(), aside.c_str()) != 0) {
        std::string why = aside.empty() ? std::string("no free .corrupt name") : ErrnoText(errno);
        _writeBlocked = "a corrupt file is there and could not be kept aside";
        Log::Warning("prefs: ", _file.string(), " is corrupt (", whatIsWrong, ") and could not be kept aside (", why,
                     "); starting with empty preferences and not writing over it");
        return;
    }
    Files::SyncFolder(FolderOf(_file)); // if this is lost, the next start keeps it aside again
    Log::Warning("prefs: ", _file.string(), " is corrupt (", whatIsWrong, "); kept it aside as ", aside,
                 " and started with empty preferences");
}

void PrefsStore::KeepCopyAside(const std::vector<std::string>& dropped) {
    // A second name for the original (a hard link: no copy, and the rewrite
    // that follows replaces only the main name), so the dropped values stay
    // readable by hand.
    std::string aside = FreeAsideName();
    std::string kept;
    if (!aside.empty() && ::link(_file.c_str(), aside.c_str()) == 0) {
        Files::SyncFolder(FolderOf(_file));
        kept = "the original is kept as " + aside;
    } else {
        kept = "the original could not be kept aside (" + (aside.empty() ? std::string("no free name") : ErrnoText(errno)) + ")";
    }
    for (const std::string& what : dropped)
        Log::Warning("prefs: ", _file.string(), ": ", what, "; dropped it and kept the other keys (", kept, ")");
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const std::int32_t* value = std::get_if<std::int32_t>(&it->second);
    return value ? *value : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

bool PrefsStore::HoldsInt(std::string_view key) const {
    auto it = _values.find(key);
    return it != _values.end() && std::holds_alternative<std::int32_t>(it->second);
}

std::vector<std::string> PrefsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& entry : _values) keys.push_back(entry.first);
    return keys;
}

bool PrefsStore::Put(std::string key, Value value) {
    if (key.size() > MaxKeyBytes) {
        Log::Error("prefs: a key of ", key.size(), " bytes is longer than ", MaxKeyBytes, "; not stored");
        return false;
    }
    if (const std::string* text = std::get_if<std::string>(&value); text && text->size() > MaxStringBytes) {
        Log::Error("prefs: the text for ", Quoted(key), " has ", text->size(), " bytes, more than ", MaxStringBytes,
                   "; not stored");
        return false;
    }
    if (_values.size() >= MaxKeys && _values.find(key) == _values.end()) {
        Log::Error("prefs: ", MaxKeys, " keys are stored already; ", Quoted(key), " is not stored");
        return false;
    }
    if (_otherOwner) _unsaved.insert_or_assign(key, value);
    _values.insert_or_assign(std::move(key), std::move(value));
    return true;
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) {
    std::string k = Repaired(key, "key");
    auto it = _values.find(k);
    if (_saved && it != _values.end() && it->second == Value(value)) return;
    if (Put(std::move(k), Value(value))) Save();
}

void PrefsStore::SetInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
    bool changed = !_saved;
    for (const auto& [key, value] : values) {
        std::string k = Repaired(key, "key");
        auto it = _values.find(k);
        if (it != _values.end() && it->second == Value(value)) continue;
        changed = Put(std::move(k), Value(value)) || changed;
    }
    if (changed) Save();
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    std::string k = Repaired(key, "key");
    Value v(Repaired(value, "string value"));
    auto it = _values.find(k);
    if (_saved && it != _values.end() && it->second == v) return;
    if (Put(std::move(k), std::move(v))) Save();
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end() && _saved) return;
    if (_otherOwner) _unsaved.insert_or_assign(std::string(key), std::nullopt);
    if (it != _values.end()) _values.erase(it);
    Save();
}

void PrefsStore::DeleteAll() {
    if (_values.empty() && _saved) return;
    if (_otherOwner) {
        _deletedAll = true;
        _unsaved.clear();
    }
    _values.clear();
    Save();
}

std::string PrefsStore::ValueText(std::int32_t value) { return std::to_string(value); }
std::string PrefsStore::ValueText(std::string_view value) { return Quoted(value); }

std::string PrefsStore::Serialize() const {
    OrderedJson ints = OrderedJson::object();
    OrderedJson strings = OrderedJson::object();
    for (const auto& [key, value] : _values) {
        if (const std::int32_t* i = std::get_if<std::int32_t>(&value))
            ints[key] = *i;
        else
            strings[key] = std::get<std::string>(value);
    }
    OrderedJson root = OrderedJson::object();
    root["version"] = FormatVersion;
    root["ints"] = std::move(ints);
    root["strings"] = std::move(strings);
    return root.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

void PrefsStore::TakeOver() {
    // The other game has closed: its file is newer than what this one read
    // at its start, so this run's own changes go on top of it.
    decltype(_values) merged;
    if (!_deletedAll) {
        std::string text;
        std::string error;
        std::vector<std::string> dropped;
        if (ReadWhole(_file, text, error) == ReadResult::Ok && !Parse(text, merged, dropped).empty()) merged.clear();
    }
    for (auto& [key, value] : _unsaved) {
        if (value) merged.insert_or_assign(key, std::move(*value));
        else merged.erase(key);
    }
    Log::Info("prefs: the other game has left ", FolderOf(_file).string(), "; saving this game's ", _unsaved.size(),
              " changes on top of its progress");
    _values = std::move(merged);
    _unsaved.clear();
    _deletedAll = false;
    _otherOwner = false;
    RemoveStaleTemps();
}

void PrefsStore::Save() {
    if (!_writeBlocked.empty()) {
        _saved = false;
        Log::Error("prefs: not saving ", _file.string(), ": ", _writeBlocked, "; the value is kept in memory for this run");
        return;
    }
    if (_otherOwner) {
        // Said once when the store opened; the value waits in memory.
        if (!TryLock()) {
            _saved = false;
            return;
        }
        TakeOver();
    }
    std::string error = WriteAtomically(_file, Serialize());
    _saved = error.empty();
    if (!_saved) Log::Error("prefs: could not save ", _file.string(), ": ", error, "; the value is kept in memory for this run");
}

} // namespace wf
