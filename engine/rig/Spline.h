#pragma once
// A smooth path through control points (uniform Catmull-Rom: it passes
// through every point, the ends held by repeating the end points), sampled
// into a polyline so that positions along it go by distance, not by span:
// 0.5 is half the length whatever the spacing of the points.
//
// Invariant: _samples and _distances have the same size, at least 1 once
// there is a point; _distances rises from 0 to Length().
#include <vector>

#include "engine/core/Math.h"

namespace wf {

class Spline {
public:
    Spline() = default;
    // samplesPerSpan >= 1: polyline segments between two control points.
    explicit Spline(std::vector<Vec3> points, int samplesPerSpan = 16);

    const std::vector<Vec3>& GetPoints() const { return _points; }
    bool IsEmpty() const { return _points.empty(); }
    // Metres along the sampled path.
    float Length() const { return _distances.empty() ? 0.0f : _distances.back(); }

    // The point at fraction `percent` (0..1, clamped) of the length.
    Vec3 Evaluate(float percent) const;
    // Unit direction of travel at `percent`; zero for a path of one point.
    Vec3 Tangent(float percent) const;
    // How far along (0..1) the point of the path nearest to `point` is.
    float Project(const Vec3& point) const;

    // The sampled polyline, for meshes built along the path.
    const std::vector<Vec3>& Samples() const { return _samples; }
    // Fraction of the length at each sample (0 first, 1 last).
    float SamplePercent(size_t index) const;

    // One Catmull-Rom span from p1 (t = 0) to p2 (t = 1).
    static Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t);

private:
    // The segment holding `percent` and the fraction within it.
    size_t Locate(float percent, float& within) const;

    std::vector<Vec3> _points;
    std::vector<Vec3> _samples;
    std::vector<float> _distances;
};

} // namespace wf
