#pragma once
// Grows a path mesh behind something travelling along it: the mesh shows
// the path up to how far along the projector's object is, and snaps to the
// whole path once that is 95 % or more, after which it stays whole.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class SplineMesh;
class SplineProjector;

class FillWithProjector : public Component {
public:
    static constexpr float CompleteAt = 0.95f;

    // ---- designer-set ----
    Ref<SplineMesh> pathToFill;
    Ref<SplineProjector> projector;

    void LateUpdate() override;
    bool HasCompletedThePath() const { return _hasCompletedThePath; }

private:
    bool _hasCompletedThePath = false;
};

} // namespace wf
