#pragma once
// An explosive that kills any puppet part touching it, at any speed, and
// then blows up. Spent and left active, it still kills by touch.
#include "game/damage/Explosive.h"

namespace wf {

class ExplosiveDamage : public Explosive {
public:
    void KillMethod(DraggableProfile& draggableProfile) override;
};

} // namespace wf
