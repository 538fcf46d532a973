#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/prefs/PrefsStore.h"

#include <SDL.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace wf {
namespace fs = std::filesystem;

namespace {

struct Facade {
    std::mutex mutex;
    std::optional<PrefsStore> store; // opened lazily
    fs::path directoryOverride;
    fs::path platformDefault;
    PlayerPrefs::WriteObserver observer;
    fs::path openDirectory; // the folder of the open store
    bool writeBehind = true;
};

using Written = std::vector<std::pair<std::string, std::string>>;

// Never destroyed, so a call from another static's destructor still finds it.
Facade& TheFacade() {
    static Facade* facade = new Facade;
    return *facade;
}

const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

fs::path ResolveDirectory(const Facade& f) {
    if (!f.directoryOverride.empty()) return f.directoryOverride;
    if (const char* env = NonEmptyEnv(PlayerPrefs::DirectoryEnvVar)) return env;
    if (!f.platformDefault.empty()) return f.platformDefault;
    return PlayerPrefs::DefaultDirectory();
}

// At a normal exit the changes still waiting reach the disk before the
// process goes (the facade itself is never destroyed).
void FlushAtExit() {
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    f.store.reset();
}

PrefsStore& Store(Facade& f) {
    if (!f.store) {
        f.openDirectory = ResolveDirectory(f);
        f.store.emplace(PrefsStore::OpenDirectory(f.openDirectory));
        if (f.writeBehind) {
            static const bool registered = std::atexit(FlushAtExit) == 0;
            (void)registered;
            f.store->SetWriteBehind(true);
        }
    }
    return *f.store;
}

// Runs a change under the lock, then tells the observer outside it, so an
// observer may call back into PlayerPrefs.
template <class Change>
void Write(Change change) {
    Facade& f = TheFacade();
    Written written;
    PlayerPrefs::WriteObserver observer;
    {
        std::lock_guard lock(f.mutex);
        change(Store(f), written);
        if (!written.empty()) observer = f.observer;
    }
    if (observer)
        for (const auto& [key, valueText] : written) observer(key, valueText);
}

} // namespace

fs::path PlayerPrefs::DefaultDirectory() {
    // SDL knows each platform's place (and creates the folder, mode 0700).
    // It reads an empty XDG_DATA_HOME as a folder named "" (the file would
    // land in /webfling); the XDG rule takes empty as unset, as below.
    if (char* sdl = Platform::DataHomeSetButEmpty() ? nullptr : SDL_GetPrefPath(Organisation, Application)) {
        fs::path folder(sdl);
        SDL_free(sdl);
        // "…/webfling/webfling/": the same folder as the one named without the slash.
        return folder.has_filename() ? folder : folder.parent_path();
    }
    // SDL gives up without HOME; the same place found another way.
    fs::path base = Platform::UserDataFolder();
    if (base.empty()) {
        Log::Error("prefs: neither XDG_DATA_HOME nor HOME is set; keeping preferences in the current folder");
        base = ".";
    }
    return base / Organisation / Application;
}

fs::path PlayerPrefs::Directory() {
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    return f.store ? f.openDirectory : ResolveDirectory(f);
}

fs::path PlayerPrefs::FilePath() { return Directory() / PrefsStore::FileName; }

void PlayerPrefs::SetDirectory(const fs::path& directory) {
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    f.directoryOverride = directory;
    f.store.reset();
}

void PlayerPrefs::SetPlatformDefaultDirectory(const fs::path& directory) {
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    f.platformDefault = directory;
    f.store.reset();
}

void PlayerPrefs::Reopen() {
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    f.store.reset();
}

void PlayerPrefs::SetWriteObserver(WriteObserver observer) {
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    f.observer = std::move(observer);
}

void PlayerPrefs::SetWriteBehind(bool on) {
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    f.writeBehind = on;
    if (f.store) f.store->SetWriteBehind(on);
}

bool PlayerPrefs::Flush() {
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    return Store(f).Flush();
}

long PlayerPrefs::FileWrites() {
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    return f.store ? f.store->FileWrites() : 0;
}

bool PlayerPrefs::IsSaved() {
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    return Store(f).IsSaved();
}

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    return Store(f).GetInt(key, defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    return Store(f).GetString(key, defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Facade& f = TheFacade();
    std::lock_guard lock(f.mutex);
    return Store(f).HasKey(key);
}

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
    Write([&](PrefsStore& store, Written& written) {
        store.SetInt(key, value);
        written.emplace_back(std::string(key), PrefsStore::ValueText(value));
    });
}

void PlayerPrefs::SetInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
    Write([&](PrefsStore& store, Written& written) {
        store.SetInts(values);
        for (const auto& [key, value] : values) written.emplace_back(std::string(key), PrefsStore::ValueText(value));
    });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Write([&](PrefsStore& store, Written& written) {
        store.SetString(key, value);
        written.emplace_back(std::string(key), PrefsStore::ValueText(value));
    });
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Write([&](PrefsStore& store, Written& written) {
        store.DeleteKey(key);
        written.emplace_back(std::string(key), "null");
    });
}

void PlayerPrefs::DeleteAll() {
    Write([&](PrefsStore& store, Written& written) {
        for (std::string& key : store.Keys()) written.emplace_back(std::move(key), "null");
        store.DeleteAll();
    });
}

} // namespace wf
