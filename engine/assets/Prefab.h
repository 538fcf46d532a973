#pragma once
// A parsed prefab or scene file: level data ready to instantiate, shared and
// never changed once loaded. tools/validator/README.md has the same format
// with examples.
//
// A prefab file ("Props/Crate.json") is one object; a scene file
// ("Scenes/MainLevel.json") is {"objects": [object, ...]}. An object:
//   "name"       text, default "GameObject"
//   "active"     bool, default true
//   "layer"      a layer name from ProjectSettings/layers.json, or 0..31
//   "tag"        a tag from the same file, default "Untagged"
//   "transform"  {"position": [x, y, z], "rotation": [x, y, z] (Euler degrees,
//                applied Z, X, Y), "scale": [x, y, z]}, local to the parent;
//                each member optional
//   "components" [{"type": "HitCounter", "enabled": true,
//                  "fields": {"hitsToOpen": 3, ...}}, ...]
//   "children"   [object, ...]
// In place of an object, an instance of another prefab:
//   {"prefab": "Props/Crate", "name": ..., "active": ..., "layer": ...,
//    "tag": ..., "transform": ...,          (replace the instance root's)
//    "overrides": [{"path": "Lid", "component": "Hinge", "index": 0,
//                   "field": "angle", "value": 90}],
//    "components": [...], "children": [...]} (added to the instance root)
// An override's path is inside the instance ("." is the instance root);
// "index" picks among several components of the type, 0 when left out.
//
// Field values follow FieldTraits (engine/reflect). A reference to an object
// is its path of names from the top of the file: in a prefab from the root
// (the root itself is "."), in a scene from the list of roots (the first
// name is a root's). A segment "#n" is the n-th child, for names that repeat.
// A reference to a component adds its type: {"path": "Body/Head",
// "component": "HitCounter"}. Paths in an override's value are paths of
// the file that holds the override, and may lead into nested instances.
// Assets are named by resource path ("Levels/ForestColors").
//
// Everything unknown is an error, so a typo is caught rather than quietly
// ignored: unknown keys, component types, fields, layers, tags; so are wrong
// value types, references that name nothing, missing nested prefabs and
// prefab cycles.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LoadResult.h"
#include "engine/core/Object.h"

namespace wf {

class Prefab {
public:
    Prefab(std::string resourcePath, std::string fileName, nlohmann::json data, bool scene)
        : _resourcePath(std::move(resourcePath)), _fileName(std::move(fileName)), _data(std::move(data)), _scene(scene) {}

    // Checks the file's top-level shape; errors name the file.
    static LoadResult<std::shared_ptr<Prefab>> Parse(std::string resourcePath, std::string fileName, std::string_view text,
                                                     bool scene);

    const std::string& GetResourcePath() const { return _resourcePath; }
    // The file as messages name it: "NewLevels/Level3.json".
    const std::string& GetFileName() const { return _fileName; }
    bool IsScene() const { return _scene; }
    // The root object of a prefab; the list of root objects of a scene.
    const nlohmann::json& GetObjects() const { return _scene ? _data.at("objects") : _data; }
    const nlohmann::json& GetData() const { return _data; }

    // Resource paths of the prefabs this one instances, directly.
    std::vector<std::string> NestedPrefabPaths() const;

    // A copy of a live object may reference objects outside the copied tree;
    // its data names them {"external": n}, an index into this list.
    const std::vector<Ref<Object>>& GetExternals() const { return _externals; }
    void SetExternals(std::vector<Ref<Object>> externals) { _externals = std::move(externals); }

private:
    std::string _resourcePath;
    std::string _fileName;
    nlohmann::json _data;
    bool _scene;
    std::vector<Ref<Object>> _externals;
};

} // namespace wf
