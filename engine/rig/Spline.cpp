/*
 * Turns control points into a polyline with a running length at each sample, and answers every
 * query from those two arrays. The constructor fills them once; afterwards Locate maps a fraction
 * of the length to a segment and a position inside it, which Evaluate and Tangent build on, while
 * Project goes the other way, from a point to a fraction. Paths with no points, one point or no
 * length get fixed answers instead of a division by zero.
 */
#include "engine/rig/Spline.h"

#include <algorithm>
#include <limits>

namespace wf {

Spline::Spline(std::vector<Vec3> points, int samplesPerSpan) : _points(std::move(points)) {
    if (_points.empty()) return;
    samplesPerSpan = std::max(1, samplesPerSpan);
    _samples.push_back(_points.front());
    const size_t n = _points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // The first span has no point before it and the last none after it, so the end point
        // stands in for its missing neighbour.
        const Vec3& p0 = _points[i == 0 ? 0 : i - 1];
        const Vec3& p3 = _points[std::min(i + 2, n - 1)];
        // Starts at 1 because the span's start is already there as the previous span's end. Three
        // points at 16 samples per span give 1 + 2 x 16 = 33 samples.
        for (int s = 1; s <= samplesPerSpan; ++s)
            _samples.push_back(CatmullRom(p0, _points[i], _points[i + 1], p3,
                                          static_cast<float>(s) / static_cast<float>(samplesPerSpan)));
    }
    _distances.reserve(_samples.size());
    _distances.push_back(0.0f);
    for (size_t i = 1; i < _samples.size(); ++i)
        _distances.push_back(_distances.back() + glm::length(_samples[i] - _samples[i - 1]));
}

Vec3 Spline::CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    // The uniform form (Catmull and Rom 1974), tension 0.5.
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

float Spline::SamplePercent(size_t index) const {
    // On a path without length, the first sample counts as 0 and the others as 1.
    if (index >= _distances.size() || Length() <= 0.0f) return index == 0 ? 0.0f : 1.0f;
    return _distances[index] / Length();
}

size_t Spline::Locate(float percent, float& within) const {
    within = 0.0f;
    if (_samples.size() < 2) return 0;
    const float d = std::clamp(percent, 0.0f, 1.0f) * Length();
    // Finds the first sample beyond d; the segment starts one before it. With distances 0, 1, 3
    // and percent 0.5, d is 1.5, the segment is 1 and the fraction within it 0.25.
    auto it = std::upper_bound(_distances.begin(), _distances.end(), d);
    size_t seg = it == _distances.begin() ? 0 : static_cast<size_t>(it - _distances.begin()) - 1;
    // At percent 1 no sample lies beyond d, which would give the last sample as a start; this
    // steps back to the last segment, with fraction 1.
    seg = std::min(seg, _samples.size() - 2);
    const float span = _distances[seg + 1] - _distances[seg];
    within = span > 0.0f ? std::clamp((d - _distances[seg]) / span, 0.0f, 1.0f) : 0.0f;
    return seg;
}

Vec3 Spline::Evaluate(float percent) const {
    if (_samples.empty()) return Vec3(0.0f);
    if (_samples.size() == 1) return _samples[0];
    float within = 0.0f;
    const size_t seg = Locate(percent, within);
    return glm::mix(_samples[seg], _samples[seg + 1], within);
}

Vec3 Spline::Tangent(float percent) const {
    if (_samples.size() < 2) return Vec3(0.0f);
    float within = 0.0f;
    const size_t seg = Locate(percent, within);
    const Vec3 d = _samples[seg + 1] - _samples[seg];
    const float len = glm::length(d);
    return len > 0.0f ? d / len : Vec3(0.0f);
}

float Spline::Project(const Vec3& point) const {
    if (_samples.size() < 2 || Length() <= 0.0f) return 0.0f;
    float best = std::numeric_limits<float>::max();
    float bestDistance = 0.0f;
    for (size_t i = 0; i + 1 < _samples.size(); ++i) {
        const Vec3 a = _samples[i];
        const Vec3 ab = _samples[i + 1] - a;
        const float len2 = glm::dot(ab, ab);
        // Clamping keeps the foot of the perpendicular on the segment; one without length is
        // represented by its start.
        const float t = len2 > 0.0f ? std::clamp(glm::dot(point - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const Vec3 closest = a + ab * t;
        const float d2 = glm::dot(point - closest, point - closest);
        // Strictly less, so of equally near places the earliest along the path wins.
        if (d2 < best) {
            best = d2;
            bestDistance = _distances[i] + t * (_distances[i + 1] - _distances[i]);
        }
    }
    return std::clamp(bestDistance / Length(), 0.0f, 1.0f);
}

} // namespace wf
