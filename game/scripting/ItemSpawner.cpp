/*
 * Instantiates a template at a spawn point and hands the copy to the caller, or logs a warning and
 * returns null when a reference is missing or the copy fails.
 */
#include "game/scripting/ItemSpawner.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace wf {

GameObject* ItemSpawner::SpawnTheItem() {
    const GameObject* item = spawningItem.Get();
    const Transform* at = spawningTransform.Get();
    if (!item || !at) {
        Log::Warning("'", GetGameObject().GetName(), "': ItemSpawner needs spawningItem and spawningTransform");
        return nullptr;
    }
    // Only the position is taken from the spawn point; the identity quaternion leaves its rotation
    // out.
    auto made = Instantiate(*item, at->GetPosition(), Quat(1, 0, 0, 0));
    // The result is tested before Value is read, since copying can fail even with both references
    // set.
    if (!made) {
        Log::Warning("'", GetGameObject().GetName(), "': ItemSpawner could not copy '", item->GetName(), "'");
        return nullptr;
    }
    GameObject* copy = made.Value();
    // A template kept switched off in the level still spawns switched on.
    copy->SetActive(true);
    return copy;
}

} // namespace wf

WF_COMPONENT(wf::ItemSpawner) {
    t.Field("spawningItem", &wf::ItemSpawner::spawningItem);
    t.Field("spawningTransform", &wf::ItemSpawner::spawningTransform);
    t.Method("SpawnTheItem", &wf::ItemSpawner::SpawnTheItem);
}
