#pragma once
// An explosive that kills, and blows up, only when the touching part or the
// explosive itself moves at velocityValue or faster (equality counts, unlike
// the damagers' strict rule).
#include "game/damage/Explosive.h"

namespace wf {

class ExplosiveWithVelocity : public Explosive {
public:
    void KillMethod(DraggableProfile& draggableProfile) override;
};

} // namespace wf
