#pragma once
// Turns a Prefab (a prefab or scene file, or the copy of a live object) into
// game objects. The whole tree, nested prefabs included, is built inside one
// object build: every object, component, field and reference is set before
// any Awake or OnEnable runs, and a build with any error is freed entirely,
// so a failed load leaves nothing in the scene. Reading goes on after an
// error so that one build reports every fault of the data. Game thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/LoadResult.h"
#include "engine/core/Math.h"

namespace wf {

struct BuildRecord;
class GameObject;
class Prefab;
class Scene;
class Transform;

struct BuildOptions {
    Transform* parent = nullptr; // roots go under it, keeping their local pose
    bool placeInWorld = false;   // then the (single) root gets this world pose
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Scene* scene = nullptr;      // the scene of the roots; the active one by default
    bool validateOnly = false;   // build and check, then free it all (the validator)
    BuildRecord* record = nullptr; // filled with what was built from which node, when set
    // Checks the built tree before anything in it wakes; an error it adds
    // fails the build like a loading error.
    std::function<void(const std::vector<GameObject*>& roots, std::vector<std::string>& errors)> check;
};

class PrefabBuilder {
public:
    // Limits of one build, far above any level's size: a bigger or deeper
    // tree is refused with an error rather than built.
    static constexpr int MaxObjects = 20000;
    static constexpr int MaxDepth = 100;

    // The root objects built (one for a prefab, the list of a scene's), or
    // every error found, each also logged.
    static LoadResult<std::vector<GameObject*>> Build(const Prefab& prefab, const BuildOptions& options = {});
};

} // namespace wf
