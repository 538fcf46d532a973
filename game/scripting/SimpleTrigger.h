#pragma once
// Fires its event when any body at all enters its trigger volume; once,
// unless IsInfinite. Level data may re-arm it by writing IsTriggered false.
#include "engine/core/Component.h"
#include "engine/reflect/DesignerEvent.h"

namespace wf {

class SimpleTrigger : public Component {
public:
    // ---- designer-set ----
    DesignerEvent _actionToTrigger;
    bool _isInfinite = false;

    void OnTriggerEnter(Collider& other) override;

    bool IsInfinite() const { return _isInfinite; }
    void SetIsInfinite(bool value) { _isInfinite = value; }
    bool IsTriggered() const { return _isTriggered; }
    void SetIsTriggered(bool value) { _isTriggered = value; }

private:
    bool _isTriggered = false;
};

} // namespace wf
