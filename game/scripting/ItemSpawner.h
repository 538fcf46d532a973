#pragma once
// Makes a new copy of a template object at a spawn point, upright, at the
// top of the scene, each time it is asked. Nothing keeps the copies.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class Transform;

class ItemSpawner : public Component {
public:
    // ---- designer-set ----
    // An object of the level (usually kept inactive) copied with its subtree.
    Ref<GameObject> spawningItem;
    Ref<Transform> spawningTransform;

    GameObject* SpawnTheItem();
};

} // namespace wf
