#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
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

// Makes a rename or creation inside the folder durable. Some filesystems cannot
// sync a folder at all (EINVAL); there is nothing more to do on those.
std::string SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return "cannot open folder " + folder.string() + " to sync it: " + ErrnoText(errno);
    int rc = ::fsync(fd);
    int error = errno;
    ::close(fd);
    if (rc != 0 && error != EINVAL) return "cannot sync folder " + folder.string() + ": " + ErrnoText(error);
    return {};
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
            SyncFolder(FolderOf(partial)); // best effort: the file's own sync matters more
            continue;
        }
        if (errno != EEXIST) return "cannot create folder " + partial.string() + ": " + ErrnoText(errno);
    }
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "cannot create folder " + folder.string();
    return {};
}

enum class ReadResult { Ok, Missing, Failed };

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

// Fills values from the file text; returns what is wrong with it, or empty.
template <class Map>
std::string Parse(const std::string& text, Map& values) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {
        return std::string("not valid JSON: ") + e.what();
    }
    if (!root.is_object()) return "the top level is not an object";
    for (const auto& item : root.items()) {
        if (item.key() != "version" && item.key() != "ints" && item.key() != "strings")
            return "unknown member " + Quoted(item.key());
    }
    if (!root.contains("version")) return "no \"version\"";
    const Json& version = root["version"];
    if (!version.is_number_integer() || version.get<std::int64_t>() != PrefsStore::FormatVersion)
        return "\"version\" is " + version.dump() + ", not " + std::to_string(PrefsStore::FormatVersion);
    if (!root.contains("ints") || !root["ints"].is_object()) return "\"ints\" is missing or not an object";
    if (!root.contains("strings") || !root["strings"].is_object()) return "\"strings\" is missing or not an object";

    for (const auto& item : root["ints"].items()) {
        const Json& v = item.value();
        bool fits = false;
        if (v.is_number_unsigned()) {
            fits = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
        } else if (v.is_number_integer()) {
            std::int64_t i = v.get<std::int64_t>();
            fits = i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max();
        }
        if (!fits) return "\"ints\"." + Quoted(item.key()) + " is " + v.dump() + ", not a 32-bit integer";
        values.emplace(item.key(), static_cast<std::int32_t>(v.get<std::int64_t>()));
    }
    for (const auto& item : root["strings"].items()) {
        const Json& v = item.value();
        if (!v.is_string()) return "\"strings\"." + Quoted(item.key()) + " is " + v.dump() + ", not a string";
        if (!values.emplace(item.key(), v.get<std::string>()).second)
            return Quoted(item.key()) + " is in both \"ints\" and \"strings\"";
    }
    return {};
}

// temp file in the same folder, fsync, rename over the file, fsync the folder.
// Returns what went wrong, or empty. On failure before the rename the old
// file is untouched and the temp file is removed.
std::string WriteAtomically(const fs::path& file, std::string_view text) {
    fs::path folder = FolderOf(file);
    if (std::string error = EnsureFolder(folder); !error.empty()) return error;

    std::string temp = file.string() + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot create " + temp + ": " + ErrnoText(errno);
    auto fail = [&](const char* step) {
        std::string error = std::string(step) + " " + temp + ": " + ErrnoText(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return error;
    };
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return fail("cannot write");
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("cannot sync");
    int rc = ::close(fd);
    fd = -1;
    if (rc != 0) return fail("cannot close");
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot rename");
    if (std::string error = SyncFolder(folder); !error.empty()) return "written, but " + error;
    return {};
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

PrefsStore PrefsStore::OpenDirectory(const fs::path& directory) { return PrefsStore(directory / FileName); }

PrefsStore::PrefsStore(fs::path file) : _file(std::move(file)) {
    if (std::string error = EnsureFolder(FolderOf(_file)); !error.empty())
        Log::Error("prefs: no folder for ", _file.string(), ": ", error, "; changes will be kept in memory only");
    Load();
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
    case ReadResult::Ok: break;
    }
    decltype(_values) values;
    if (std::string wrong = Parse(text, values); !wrong.empty()) {
        KeepAside(wrong);
        return;
    }
    _values = std::move(values);
}

void PrefsStore::KeepAside(const std::string& whatIsWrong) {
    // The first free name, so that an earlier corrupt file is not lost.
    std::string aside;
    for (int n = 0; n < 100000 && aside.empty(); ++n) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on one long + chain.
        std::string candidate = _file.string();
        candidate += ".corrupt";
        if (n > 0) {
            candidate += '.';
            candidate += std::to_string(n);
        }
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) aside = candidate;
    }
    if (aside.empty() || ::rename(_file.c_str(), aside.c_str()) != 0) {
        std::string why = aside.empty() ? std::string("no free .corrupt name") : ErrnoText(errno);
        _writeBlocked = "a corrupt file is there and could not be kept aside";
        Log::Warning("prefs: ", _file.string(), " is corrupt (", whatIsWrong, ") and could not be kept aside (", why,
                     "); starting with empty preferences and not writing over it");
        return;
    }
    SyncFolder(FolderOf(_file)); // if this is lost, the next start keeps it aside again
    Log::Warning("prefs: ", _file.string(), " is corrupt (", whatIsWrong, "); kept it aside as ", aside,
                 " and started with empty preferences");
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

std::vector<std::string> PrefsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& entry : _values) keys.push_back(entry.first);
    return keys;
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) {
    std::string k = Repaired(key, "key");
    auto it = _values.find(k);
    if (_saved && it != _values.end() && it->second == Value(value)) return;
    _values.insert_or_assign(std::move(k), Value(value));
    Save();
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    std::string k = Repaired(key, "key");
    Value v(Repaired(value, "string value"));
    auto it = _values.find(k);
    if (_saved && it != _values.end() && it->second == v) return;
    _values.insert_or_assign(std::move(k), std::move(v));
    Save();
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end() && _saved) return;
    if (it != _values.end()) _values.erase(it);
    Save();
}

void PrefsStore::DeleteAll() {
    if (_values.empty() && _saved) return;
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

void PrefsStore::Save() {
    if (!_writeBlocked.empty()) {
        _saved = false;
        Log::Error("prefs: not saving ", _file.string(), ": ", _writeBlocked, "; the value is kept in memory for this run");
        return;
    }
    std::string error = WriteAtomically(_file, Serialize());
    _saved = error.empty();
    if (!_saved) Log::Error("prefs: could not save ", _file.string(), ": ", error, "; the value is kept in memory for this run");
}

} // namespace wf
