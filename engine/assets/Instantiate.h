#pragma once
// Making objects from level data or from live objects, as game code calls it:
//   auto level = Instantiate(*Resources::LoadPrefab("NewLevels/" + name).Value());
//   auto copy = Instantiate(*crate, position, rotation);
// Each builds the whole tree inside one object build and commits it, so
// Awake and OnEnable run with every field and reference already set; a
// failed load builds nothing and logs why. Game thread only.
#include <string_view>

#include "engine/core/LoadResult.h"
#include "engine/core/Math.h"

namespace wf {

struct BuildRecord;
class GameObject;
class Prefab;
class Transform;

// Under `parent` (or at the top of the active scene) with the prefab's own
// local pose.
LoadResult<GameObject*> Instantiate(const Prefab& prefab, Transform* parent = nullptr);
// With its root at this world pose.
LoadResult<GameObject*> Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                                    Transform* parent = nullptr);
// Loads the prefab at a resource path, then instantiates it. With a record,
// also notes what was built from which part of which file (for saving the
// level back and reloading it when its files change).
LoadResult<GameObject*> Instantiate(std::string_view resourcePath, Transform* parent = nullptr,
                                    BuildRecord* record = nullptr);

// A copy of a live object and its subtree. Without a parent the copy takes
// the original's world pose; under a parent it keeps the original's local
// pose. References inside the copied tree point at the copies.
LoadResult<GameObject*> Instantiate(const GameObject& original, Transform* parent = nullptr);
LoadResult<GameObject*> Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                    Transform* parent = nullptr);

} // namespace wf
