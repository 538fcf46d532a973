#pragma once
// The game's assets by resource path ("NewLevels/Level1", "Sounds/Break",
// "Panels/SettingsPanel"), searched in an ordered list of asset roots: extra
// roots first (a designer's folder given with --assets), the built-in assets/
// last, so a designer's file replaces the built-in one of the same path.
//
// Paths carry no extension; each kind of asset lists the extensions it tries
// in order: text ".txt" then ".json"; prefabs, scenes and data assets ".json";
// other kinds what their module registers (RegisterLoader). A path that could
// leave its root (see ResourcePath), or a file that is a symlink to outside
// the root, is refused.
//
// Loaded prefabs, data assets and registered kinds are cached by path and
// shared; UnloadUnusedAssets drops those nothing holds any more. Thread-safe:
// scene loading reads prefabs on a worker thread. Data assets are made
// through the type registry and so only on the game thread.
//
// Every failed load logs its errors (file, object path, field) and returns
// them, except that LoadText of a path with no file is silent: callers that
// probe for optional text say themselves what is missing.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/LoadResult.h"

namespace wf {

class DataAsset;
class Prefab;

struct ResourceFile {
    std::string resourcePath; // "Sounds/Break"
    std::string displayName;  // "Sounds/Break.ogg", the file relative to its root, for messages
    std::filesystem::path file;
};

class Resources {
public:
    using Loader = std::function<std::shared_ptr<void>(const ResourceFile& file, std::string& error)>;

    // Replaces the roots and empties the cache. Roots that do not exist are
    // kept (a designer's folder may appear later) but find nothing.
    static void SetRoots(std::vector<std::filesystem::path> extraRoots, std::filesystem::path builtInRoot);
    // Extra roots first, the built-in root last.
    static std::vector<std::filesystem::path> GetRoots();

    // The file of a resource path: the first root, then the first extension,
    // that has one.
    static LoadResult<ResourceFile> Find(std::string_view path, const std::vector<std::string>& extensions);
    static bool Exists(std::string_view path, const std::vector<std::string>& extensions);

    static LoadResult<std::string> LoadText(std::string_view path);
    // logErrors false: for callers that report the failure with their own
    // context (a nested prefab names the object that instances it).
    static LoadResult<std::shared_ptr<const Prefab>> LoadPrefab(std::string_view path, bool logErrors = true);
    // "Scenes/<name>"; read fresh each time (scenes load rarely and a designer
    // may have just changed one).
    static LoadResult<std::shared_ptr<const Prefab>> LoadScene(std::string_view name);
    static LoadResult<std::shared_ptr<DataAsset>> LoadDataAsset(std::string_view path);

    // Kinds other modules add (sound clips, materials, textures), by type.
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions,
                               std::function<std::shared_ptr<T>(const ResourceFile& file, std::string& error)> load) {
        RegisterLoader(typeid(T), std::move(extensions),
                       [load = std::move(load)](const ResourceFile& f, std::string& e) -> std::shared_ptr<void> {
                           return load(f, e);
                       });
    }
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader load);
    template <class T> static LoadResult<std::shared_ptr<T>> Load(std::string_view path) {
        auto r = LoadAs(path, typeid(T));
        if (!r) return LoadResult<std::shared_ptr<T>>::Failure(r.Errors());
        return LoadResult<std::shared_ptr<T>>::Success(std::static_pointer_cast<T>(r.Value()));
    }
    // Any asset kind: registered loaders, data assets (as the exact type
    // asked for, which the file's type must be or derive from), prefabs and
    // text. The pointer is to exactly `type`.
    static LoadResult<std::shared_ptr<void>> LoadAs(std::string_view path, std::type_index type);

    // Drops cached assets that nothing else holds; returns how many.
    static size_t UnloadUnusedAssets();
    static void ClearCache();
    static size_t CachedCount();

    // The whole of a file, or an error naming it.
    static bool ReadFile(const std::filesystem::path& file, std::string& out, std::string& error);
};

} // namespace wf
