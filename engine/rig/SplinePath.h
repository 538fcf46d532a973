#pragma once
// A path placed in a level: control points in this object's local space,
// smoothed into a Spline. Meshes along it (SplineMesh) and projectors
// (SplineProjector) read it; it is rebuilt when the points change.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/rig/Spline.h"

namespace wf {

class SplinePath : public Component {
public:
    // ---- designer-set ----
    // Local space, metres; two at least for a path with a length.
    std::vector<Vec3> points;
    // Polyline segments per span between two points (1..256).
    int samplesPerSpan = 16;

    // The path in this object's local space.
    const Spline& GetLocalSpline() const;
    void SetPoints(std::vector<Vec3> newPoints);

private:
    mutable Spline _spline;
    mutable std::vector<Vec3> _builtFrom;
    mutable int _builtSamples = -1;
};

} // namespace wf
