/*
 * Assigns one layer to its own object and to a designer-made list, skipping list entries that are
 * empty.
 */
#include "game/scripting/LayerChangeAction.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void LayerChangeAction::PerformAction() {
    GetGameObject().SetLayer(layerToChangeTo);
    // The hierarchy is not walked, so a child that must change layer has to be listed by itself.
    for (const Ref<GameObject>& child : childObjects)
        if (GameObject* object = child.Get()) object->SetLayer(layerToChangeTo);
}

} // namespace wf

WF_COMPONENT(wf::LayerChangeAction) {
    t.Field("childObjects", &wf::LayerChangeAction::childObjects);
    t.Field("layerToChangeTo", &wf::LayerChangeAction::layerToChangeTo);
    t.Method("PerformAction", &wf::LayerChangeAction::PerformAction);
}
