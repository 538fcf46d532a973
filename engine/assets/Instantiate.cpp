/*
 * Turns prefabs, resource paths and live objects into new objects through one route: each overload
 * fills a BuildOptions and ends in BuildOne, which runs PrefabBuilder. A live object is first
 * written out as a prefab, so copying and loading share the same build. Load and build errors come
 * back in the result.
 */
#include "engine/assets/Instantiate.h"

#include "engine/assets/BuildRecord.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabBuilder.h"
#include "engine/assets/PrefabWriter.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace wf {
namespace {

LoadResult<GameObject*> BuildOne(const Prefab& prefab, const BuildOptions& options) {
    auto built = PrefabBuilder::Build(prefab, options);
    if (!built) return LoadResult<GameObject*>::Failure(built.Errors());
    // Only the first built object is handed back, so this relies on a successful build holding at
    // least one.
    return LoadResult<GameObject*>::Success(built.Value().front());
}

// Takes the options by value because it may fill in a pose. Warnings from writing the original are
// logged and do not stop the copy.
LoadResult<GameObject*> Copy(const GameObject& original, BuildOptions options) {
    std::vector<std::string> warnings;
    auto prefab = PrefabWriter::Write(original, warnings);
    for (const std::string& w : warnings) Log::Warning("Instantiate: ", w);
    // Only a copy with neither a pose nor a parent takes the original's world pose; with a parent,
    // the local pose written into the prefab stands.
    if (!options.placeInWorld && !options.parent) {
        options.placeInWorld = true;
        options.position = original.GetTransform().GetPosition();
        options.rotation = original.GetTransform().GetRotation();
    }
    return BuildOne(*prefab, options);
}

} // namespace

LoadResult<GameObject*> Instantiate(const Prefab& prefab, Transform* parent) {
    BuildOptions options;
    options.parent = parent;
    return BuildOne(prefab, options);
}

LoadResult<GameObject*> Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent) {
    BuildOptions options;
    options.parent = parent;
    options.placeInWorld = true;
    options.position = position;
    options.rotation = rotation;
    return BuildOne(prefab, options);
}

LoadResult<GameObject*> Instantiate(std::string_view resourcePath, Transform* parent, BuildRecord* record) {
    auto prefab = Resources::LoadPrefab(resourcePath);
    if (!prefab) return LoadResult<GameObject*>::Failure(prefab.Errors());
    BuildOptions options;
    options.parent = parent;
    // Cleared first so that a reused record keeps no entries from an earlier build. A failed load
    // has returned by now and leaves the caller's record as it was.
    if (record) {
        *record = BuildRecord{};
        // Shares ownership, so the data that the record's node pointers refer to outlives this
        // call.
        record->prefab = prefab.Value();
        options.record = record;
    }
    return BuildOne(*prefab.Value(), options);
}

LoadResult<GameObject*> Instantiate(const GameObject& original, Transform* parent) {
    BuildOptions options;
    options.parent = parent;
    return Copy(original, options);
}

LoadResult<GameObject*> Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                    Transform* parent) {
    BuildOptions options;
    options.parent = parent;
    options.placeInWorld = true;
    options.position = position;
    options.rotation = rotation;
    return Copy(original, options);
}

} // namespace wf
