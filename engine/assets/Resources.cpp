/*
 * Turns resource paths into loaded assets. A cached kind is looked up first; otherwise FindFile
 * checks the path and picks the file, which is read, converted and put in the cache, while texts
 * and scenes are read anew on each call. Roots, cache and loaders share one mutex, held for
 * lookups and changes but not while a file is read or a loader runs. That matters because loads
 * nest: reading a data asset's fields can come back through LoadForField for the assets they name.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/Prefab.h"
#include "engine/assets/ResourcePath.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/reflect/AssetLoader.h"
#include "engine/reflect/DataAsset.h"
#include "engine/reflect/JsonText.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeRegistry.h"

namespace wf {
namespace fs = std::filesystem;
namespace {

// Order is preference: within one root, a ".txt" hides a ".json" of the same path.
const std::vector<std::string> TextExtensions = {".txt", ".json"};
const std::vector<std::string> JsonExtensions = {".json"};

struct LoaderEntry {
    std::vector<std::string> extensions;
    Resources::Loader load;
};

struct State {
    std::mutex mutex;
    std::vector<fs::path> roots; // extra roots first, built-in last
    // Keyed by type as well as path, so one path can hold assets of different kinds. Data assets
    // are all filed under DataAsset, whatever their exact type.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    std::map<std::type_index, LoaderEntry> loaders;
};

// Built on first use, so a call from another file's static initialiser finds it ready.
State& GetState() {
    static State state;
    return state;
}

// Loads in progress on this thread, to refuse data assets that name each
// other in a ring.
thread_local std::vector<std::string> tLoading;

template <class T> LoadResult<T> Fail(std::vector<std::string> errors, bool log = true) {
    if (log)
        for (const std::string& e : errors) Log::Error(e);
    return LoadResult<T>::Failure(std::move(errors));
}

// Returns a shared copy made under the lock, which keeps the asset from being dropped as unused
// while the caller holds it. Null means not cached.
std::shared_ptr<void> CacheGet(std::type_index type, std::string_view path) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    auto it = s.cache.find({type, std::string(path)});
    return it == s.cache.end() ? nullptr : it->second;
}

// Keeps the first copy when two threads loaded the same asset at once.
std::shared_ptr<void> CachePut(std::type_index type, std::string_view path, std::shared_ptr<void> asset) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    auto [it, inserted] = s.cache.emplace(std::make_pair(type, std::string(path)), std::move(asset));
    // This may be another thread's copy rather than the one passed in, so callers must hand on the
    // returned pointer.
    return it->second;
}

// Compares whole path components, not text, so "/data/assets2" is not inside "/data/assets". Both
// paths must already be canonical, or ".." and links would defeat the comparison.
bool IsInside(const fs::path& file, const fs::path& root) {
    auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return r == root.end();
}

// The loader behind AssetRef<T> fields.
std::shared_ptr<void> LoadForField(std::string_view path, std::type_index type, std::string& error) {
    auto r = Resources::LoadAs(path, type);
    if (r) return r.Value();
    // The field gets a one-line message: with three errors, the first "(and 2 more)". LoadAs has
    // logged them all by then.
    error = r.Errors().size() == 1 ? r.Errors().front()
                                   : r.Errors().front() + " (and " + std::to_string(r.Errors().size() - 1) + " more)";
    return nullptr;
}

// Asset fields can load as soon as this library is linked in.
[[maybe_unused]] const bool gHookInstalled = [] {
    AssetLoader::Install(&LoadForField);
    return true;
}();

} // namespace

void Resources::SetRoots(std::vector<fs::path> extraRoots, fs::path builtInRoot) {
    AssetLoader::Install(&LoadForField);
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.roots = std::move(extraRoots);
    if (!builtInRoot.empty()) s.roots.push_back(std::move(builtInRoot));
    // The same path may now lead to a different file. Assets still held elsewhere live on, but
    // later loads make new ones.
    s.cache.clear();
}

// Returns a copy, so FindFile can walk the roots and touch the disk without holding the lock.
std::vector<fs::path> Resources::GetRoots() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.roots;
}

namespace {

// `missing` tells a path with no file from a refused one.
LoadResult<ResourceFile> FindFile(std::string_view path, const std::vector<std::string>& extensions, bool& missing) {
    missing = false;
    std::string error;
    if (!ResourcePath::Validate(path, error)) return LoadResult<ResourceFile>::Failure(error);
    const std::vector<fs::path> roots = Resources::GetRoots();
    // Roots are the outer loop, so the root outweighs the extension: a ".json" in an extra root is
    // chosen before a ".txt" in the built-in one.
    for (const fs::path& root : roots) {
        std::error_code ec;
        const fs::path canonicalRoot = fs::weakly_canonical(root, ec);
        // A root that does not exist or cannot be resolved is passed over, not an error.
        if (ec || !fs::is_directory(canonicalRoot, ec)) continue;
        for (const std::string& ext : extensions) {
            const std::string relative = std::string(path) + ext;
            const fs::path candidate = root / relative;
            // symlink_status does not follow a link in the last place, so a link counts as present
            // here and goes on to the location check.
            if (!fs::exists(fs::symlink_status(candidate, ec))) continue;
            // A symlink (of the file or of a folder on the way) may point
            // anywhere; only the real location counts.
            const fs::path real = fs::weakly_canonical(candidate, ec);
            // Ends the whole search instead of trying the next root, so the bad link is reported
            // rather than hidden by a built-in file.
            if (ec || !IsInside(real, canonicalRoot))
                return LoadResult<ResourceFile>::Failure(relative + ": refused: it leads outside the asset root " +
                                                         root.string());
            // A folder that happens to bear the file's name does not count; the search goes on.
            if (!fs::is_regular_file(real, ec)) continue;
            return LoadResult<ResourceFile>::Success({std::string(path), relative, real});
        }
    }
    // Set only after all roots and extensions have been tried; the refusals above leave it false.
    missing = true;
    std::string tried;
    for (const std::string& ext : extensions) tried += (tried.empty() ? "" : " or ") + std::string(path) + ext;
    return LoadResult<ResourceFile>::Failure("no resource " + ResourcePath::Quote(path) + " (no " + tried + " in " +
                                             std::to_string(roots.size()) + " asset roots)");
}

} // namespace

LoadResult<ResourceFile> Resources::Find(std::string_view path, const std::vector<std::string>& extensions) {
    bool missing = false;
    return FindFile(path, extensions, missing);
}

// A refused path also gives false, and nothing is logged.
bool Resources::Exists(std::string_view path, const std::vector<std::string>& extensions) {
    return static_cast<bool>(Find(path, extensions));
}

bool Resources::ReadFile(const fs::path& file, std::string& out, std::string& error) {
    auto text = Files::ReadText(file);
    if (!text) {
        error = text.ErrorText();
        return false;
    }
    out = std::move(text.Value());
    return true;
}

LoadResult<std::string> Resources::LoadText(std::string_view path) {
    bool missing = false;
    auto file = FindFile(path, TextExtensions, missing);
    // Logs a refused path but not a missing file.
    if (!file) return Fail<std::string>(file.Errors(), !missing);
    std::string text, error;
    if (!ReadFile(file.Value().file, text, error)) return Fail<std::string>({file.Value().displayName + ": " + error});
    return LoadResult<std::string>::Success(std::move(text));
}

namespace {

// The uncached read shared by LoadPrefab and LoadScene. `scene` tells Prefab::Parse which kind of
// file to expect, and `log` applies to each step that can fail.
LoadResult<std::shared_ptr<const Prefab>> ReadPrefab(std::string_view path, bool scene, bool log) {
    using Result = LoadResult<std::shared_ptr<const Prefab>>;
    auto file = Resources::Find(path, JsonExtensions);
    if (!file) return Fail<std::shared_ptr<const Prefab>>(file.Errors(), log);
    std::string text, error;
    if (!Resources::ReadFile(file.Value().file, text, error))
        return Fail<std::shared_ptr<const Prefab>>({file.Value().displayName + ": " + error}, log);
    auto parsed = Prefab::Parse(std::string(path), file.Value().displayName, text, scene);
    if (!parsed) return Fail<std::shared_ptr<const Prefab>>(parsed.Errors(), log);
    return Result::Success(parsed.Value());
}

} // namespace

LoadResult<std::shared_ptr<const Prefab>> Resources::LoadPrefab(std::string_view path, bool logErrors) {
    using Result = LoadResult<std::shared_ptr<const Prefab>>;
    if (auto cached = CacheGet(typeid(Prefab), path)) return Result::Success(std::static_pointer_cast<const Prefab>(cached));
    auto r = ReadPrefab(path, false, logErrors);
    // Failures are not cached, so a mended file is picked up by the next call.
    if (!r) return r;
    // The cache stores shared_ptr<void>, which cannot take a pointer to const; the const is taken
    // off here and put back on return.
    auto shared = CachePut(typeid(Prefab), path, std::const_pointer_cast<Prefab>(r.Value()));
    return Result::Success(std::static_pointer_cast<const Prefab>(shared));
}

LoadResult<std::shared_ptr<const Prefab>> Resources::LoadScene(std::string_view name) {
    // The prefix is added before the path is checked, so an empty name becomes "Scenes/" and is
    // refused for its empty segment.
    const std::string path = "Scenes/" + std::string(name);
    return ReadPrefab(path, true, true);
}

LoadResult<std::shared_ptr<DataAsset>> Resources::LoadDataAsset(std::string_view path) {
    using Result = LoadResult<std::shared_ptr<DataAsset>>;
    if (auto cached = CacheGet(typeid(DataAsset), path)) return Result::Success(std::static_pointer_cast<DataAsset>(cached));
    auto file = Find(path, JsonExtensions);
    if (!file) return Fail<std::shared_ptr<DataAsset>>(file.Errors());
    const std::string& name = file.Value().displayName;
    // An asset enters the cache only when finished, so meeting one still being read means a ring.
    // If A names B and B names A, tLoading holds A, B when A is asked for again, and the message
    // shows "A -> B -> A".
    if (std::find(tLoading.begin(), tLoading.end(), std::string(path)) != tLoading.end()) {
        std::string ring;
        for (const std::string& p : tLoading) ring += p + " -> ";
        return Fail<std::shared_ptr<DataAsset>>({name + ": data assets name each other in a ring: " + ring + std::string(path)});
    }
    std::string text, error;
    if (!ReadFile(file.Value().file, text, error)) return Fail<std::shared_ptr<DataAsset>>({name + ": " + error});
    nlohmann::json data;
    if (!JsonText::Parse(text, data, error)) return Fail<std::shared_ptr<DataAsset>>({name + ": " + error});
    if (!data.is_object() || !data.contains("type") || !data["type"].is_string())
        return Fail<std::shared_ptr<DataAsset>>({name + ": a data asset file is {\"type\": \"TypeName\", \"fields\": {...}}"});
    for (auto it = data.begin(); it != data.end(); ++it)
        if (it.key() != "type" && it.key() != "fields")
            return Fail<std::shared_ptr<DataAsset>>({name + ": a data asset file has no \"" + it.key() + "\""});
    const std::string typeName = data["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    // A registered type of another kind, or an abstract one, is refused just like an unknown name.
    if (!type || type->GetKind() != TypeKind::DataAsset || type->IsAbstract())
        return Fail<std::shared_ptr<DataAsset>>({name + ": unknown data asset type \"" + typeName + "\""});
    std::shared_ptr<DataAsset> asset = type->CreateDataAsset();
    asset->SetResourcePath(std::string(path));
    std::vector<std::string> errors;
    // "fields" may be left out; the asset then stays as CreateDataAsset made it.
    if (auto fields = data.find("fields"); fields != data.end()) {
        ReadContext ctx(errors);
        ctx.SetLocation([&] { return name + ": " + typeName; });
        // Must enclose ReadFields exactly, since asset fields load their assets inside it. The pop
        // comes before the error check, so a failed read does not leave the path behind to be
        // taken for a ring later.
        tLoading.emplace_back(path);
        type->ReadFields(asset.get(), *fields, ctx);
        tLoading.pop_back();
    }
    // One bad field discards the whole asset, but ReadFields has gathered its errors first, so
    // they are reported together.
    if (!errors.empty()) return Fail<std::shared_ptr<DataAsset>>(std::move(errors));
    return Result::Success(std::static_pointer_cast<DataAsset>(CachePut(typeid(DataAsset), path, asset)));
}

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader load) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // Registering a type again replaces its loader; assets already cached stay.
    s.loaders[type] = {std::move(extensions), std::move(load)};
}

LoadResult<std::shared_ptr<void>> Resources::LoadAs(std::string_view path, std::type_index type) {
    using Result = LoadResult<std::shared_ptr<void>>;
    // Prefabs and data assets are handled before the loader table is consulted, so a loader
    // registered for them would not be used.
    if (type == typeid(Prefab)) {
        auto r = LoadPrefab(path);
        if (!r) return Result::Failure(r.Errors());
        return Result::Success(std::const_pointer_cast<Prefab>(r.Value()));
    }
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (info && info->GetKind() == TypeKind::DataAsset) {
        auto r = LoadDataAsset(path);
        if (!r) return Result::Failure(r.Errors());
        // The file decides the type made, so the asset may not be of the type asked for; null
        // means it is not.
        void* typed = info->Downcast(r.Value().get());
        if (!typed)
        {
            const DataAsset& asset = *r.Value();
            return Fail<std::shared_ptr<void>>({asset.GetResourcePath() + ": is a " +
                                                TypeRegistry::Instance().NameOf(typeid(asset)) + ", not a " +
                                                info->GetName()});
        }
        // Shares ownership with the whole DataAsset but points at the part of the requested type,
        // whose address can differ. Load<T> casts this void pointer straight to T, so it must be
        // exactly that address.
        return Result::Success(std::shared_ptr<void>(r.Value(), typed));
    }
    if (auto cached = CacheGet(type, path)) return Result::Success(cached);
    LoaderEntry entry;
    {
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        auto it = s.loaders.find(type);
        // Copied out so that the loader runs after the lock is released; one that loads further
        // assets would otherwise block on the mutex.
        if (it != s.loaders.end()) entry = it->second;
    }
    // The built-in text loader is a fallback: one registered for TextAsset takes precedence.
    if (!entry.load && type == typeid(TextAsset)) entry = {TextExtensions, [](const ResourceFile& f, std::string& e) {
                                                               std::string text;
                                                               if (!ReadFile(f.file, text, e)) return std::shared_ptr<void>();
                                                               return std::shared_ptr<void>(std::make_shared<TextAsset>(text));
                                                           }};
    if (!entry.load)
        return Fail<std::shared_ptr<void>>({"no loader for " + TypeRegistry::Instance().NameOf(type) + " assets (\"" +
                                            std::string(path) + "\")"});
    auto file = Find(path, entry.extensions);
    if (!file) return Fail<std::shared_ptr<void>>(file.Errors());
    std::string error;
    std::shared_ptr<void> asset = entry.load(file.Value(), error);
    // A null asset is the sign of failure; the loader's message is optional.
    if (!asset)
        return Fail<std::shared_ptr<void>>({file.Value().displayName + ": " + (error.empty() ? "could not be loaded" : error)});
    return Result::Success(CachePut(type, path, std::move(asset)));
}

size_t Resources::UnloadUnusedAssets() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // Assets may hold others (a configuration its colours): repeat until
    // nothing more goes.
    size_t dropped = 0;
    // Say an unused configuration holds a colour asset that sorts before it. The first pass keeps
    // the colour (count 2) and drops the configuration, the second drops the colour, and the third
    // finds nothing and ends the loop.
    for (bool again = true; again;) {
        again = false;
        for (auto it = s.cache.begin(); it != s.cache.end();) {
            // A count of 1 is the cache's own reference. CacheGet needs this mutex to hand out
            // another, so it cannot revive the entry meanwhile. Destructors run under the lock and
            // must not call back into functions here that take it.
            if (it->second.use_count() == 1) {
                it = s.cache.erase(it);
                ++dropped;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return dropped;
}

// Assets in use stay alive with their holders, but the next load of the same path makes a separate
// copy.
void Resources::ClearCache() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
}

size_t Resources::CachedCount() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.cache.size();
}

} // namespace wf
