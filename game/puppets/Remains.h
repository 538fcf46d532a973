#pragma once
// What happens to a puppet's body once it has broken: the loose parts
// collapse at once (a standing stack of freed blocks would otherwise balance
// for a moment), settle within a couple of seconds instead of rolling away
// (damping on every part, the heaviest on round ones), and after a while the
// severed limbs sink out of sight and are switched off. The torso stays: in a
// level with no damagers the last puppet dies by being smashed into it. On a puppet's root, beside its
// handler; it hears the handler's death on the event bus.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace wf {

class PuppetHandler;

class Remains : public Component {
public:
    // ---- designer-set ----
    Ref<PuppetHandler> puppetHandler;
    float collapseSpeed = 1.2f;     // metres per second each part is given outwards from the hips at death
    float settleDelay = 0.3f;       // seconds after death before the damping takes hold (the burst flies first)
    float restDrag = 1.5f;          // per second, on every part once settling
    float restAngularDrag = 2.5f;   // per second, on box parts once settling
    float rollingAngularDrag = 6.0f; // per second, on capsules and spheres once settling: they would roll on
    float fadeDelay = 3.5f;         // seconds after death before the limbs sink away
    float sinkDepth = 1.0f;         // metres they sink
    float sinkTime = 0.8f;          // seconds the sinking takes

    void OnEnable() override;
    void OnDisable() override;

    // The event-bus listener: starts the remains' course for this puppet's death.
    void OnPuppetBroke(PuppetHandler* handler);

    bool IsFaded() const { return _faded; }

private:
    Routine Settle();

    bool _started = false;
    bool _faded = false;
};

} // namespace wf
