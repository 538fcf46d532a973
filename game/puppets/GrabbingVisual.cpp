/*
 * Switches the web's marker object on and off; which object that is gets settled again on any call
 * that finds the reference empty.
 */
#include "game/puppets/GrabbingVisual.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"

namespace wf {

void GrabbingVisual::Awake() { Marker(); }

GameObject& GrabbingVisual::Marker() {
    if (!grabVisual) grabVisual.Reset(&GetGameObject());
    return *grabVisual;
}

void GrabbingVisual::ShowVisual() { Marker().SetActive(true); }

// Without a separate marker this switches off the component's own object.
void GrabbingVisual::HideVisual() { Marker().SetActive(false); }

} // namespace wf

WF_COMPONENT(wf::GrabbingVisual) {
    t.Field("grabVisual", &wf::GrabbingVisual::grabVisual);
    t.Method("ShowVisual", &wf::GrabbingVisual::ShowVisual);
    t.Method("HideVisual", &wf::GrabbingVisual::HideVisual);
}
