#pragma once
// Invokes its event a while after its object is enabled (and after each
// InvokeWithDelay). A call still pending when the object is disabled or
// destroyed is dropped: an object switched off does not act later.
#include "engine/core/Component.h"
#include "engine/reflect/DesignerEvent.h"

namespace wf {

class OnEnableDelayEvent : public Component {
public:
    // ---- designer-set ----
    DesignerEvent onEnableDelayEvent;
    float delayTimeForEventInvoke = 0.0f; // seconds of game time

    void OnEnable() override;
    void OnDisable() override;

    void InvokeWithDelay();
    void InvokeEvent();
};

} // namespace wf
