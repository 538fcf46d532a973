#pragma once
// What one build made from a file, for the tools that go back from live
// objects to the data they came from (saving a level, reloading it when its
// files change). Filled by PrefabBuilder when BuildOptions::record is set;
// entries are in build order, which is the same for every build of the same
// files, so two records of one file pair up entry by entry.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"

namespace wf {

class Component;
class GameObject;
class Prefab;

struct BuildRecord {
    // The file built; its data is what the node pointers below point into.
    std::shared_ptr<const Prefab> prefab;
    // Every object and every component the data named, nested prefabs
    // included; empty handles once the game destroys them.
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Component>> components;
    // Nodes of the built file itself (not of the prefabs it instances): an
    // object or instance node -> its index in objects; a component entry ->
    // its index in components.
    std::unordered_map<const nlohmann::json*, size_t> objectOfNode;
    std::unordered_map<const nlohmann::json*, size_t> componentOfNode;
    // Resource paths of the prefabs the build instanced, directly or nested,
    // each once.
    std::vector<std::string> nestedPrefabs;
};

} // namespace wf
