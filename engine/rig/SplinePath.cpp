#include "engine/rig/SplinePath.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"

namespace wf {

const Spline& SplinePath::GetLocalSpline() const {
    // Level data and tools write `points` directly, so staleness is found by
    // comparing rather than by a setter's flag.
    const int samples = std::clamp(samplesPerSpan, 1, 256);
    if (_builtSamples != samples || _builtFrom != points) {
        _spline = Spline(points, samples);
        _builtFrom = points;
        _builtSamples = samples;
    }
    return _spline;
}

void SplinePath::SetPoints(std::vector<Vec3> newPoints) { points = std::move(newPoints); }

} // namespace wf

WF_COMPONENT(wf::SplinePath) {
    t.Field("points", &wf::SplinePath::points);
    t.Field("samplesPerSpan", &wf::SplinePath::samplesPerSpan);
}
