#pragma once
// Reports how far along a path an object is: the fraction (0..1) of the
// path's length at the point of the path nearest to the tracked object.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class SplinePath;
class Transform;

class SplineProjector : public Component {
public:
    // ---- designer-set ----
    // Empty: the path on this object.
    Ref<SplinePath> path;
    // Empty: this object.
    Ref<Transform> target;

    // 0 at the start of the path, 1 at its end; 0 without a path.
    float GetPercent() const;

    void Awake() override;

private:
    bool _warned = false;
};

} // namespace wf
