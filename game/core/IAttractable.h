#pragma once
// A body that a field may pull or push.
#include "engine/core/Math.h"

namespace wf {

class IAttractable {
public:
    virtual ~IAttractable() = default;
    virtual bool CanBeAttracted() const = 0;
    // A continuous force direction * force (newtons) for the current physics step.
    virtual void Attract(const Vec3& direction, float force) = 0;
};

} // namespace wf
