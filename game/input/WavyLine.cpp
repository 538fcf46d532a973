/*
 * Samples a travelling sine wave at evenly spaced points between two transforms and hands them to
 * a line renderer each frame. Start sizes the line, then Update advances the phase, even while an
 * end point is missing, and rebuilds the points.
 */
#include "game/input/WavyLine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/LineRenderer.h"

namespace wf {

void WavyLine::Start() {
    if (numberOfPoints < 2) {
        Log::Warning(GetGameObject().GetName(), ": WavyLine: numberOfPoints ", numberOfPoints, " is below 2; using 2");
        numberOfPoints = 2;
    }
    _lineRenderer = Ref<LineRenderer>(GetGameObject().GetComponent<LineRenderer>());
    if (LineRenderer* line = _lineRenderer.Get()) line->SetPositionCount(numberOfPoints);
    time = 0;
}

void WavyLine::Update() {
    time += Time::DeltaTime() * vibrationSpeed;
    Transform* start = startPoint.Get();
    Transform* end = endPoint.Get();
    if (!start || !end) {
        Log::Error("StartPoint or EndPoint is not assigned.");
        return;
    }
    // Raised to 2 again because numberOfPoints is public and may change after Start; n - 1 is a
    // divisor below.
    const int n = std::max(numberOfPoints, 2);
    std::vector<Vec3> points(static_cast<size_t>(n));
    const Vec3 a = start->GetPosition(), b = end->GetPosition();
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // With frequency 1 and time 0, t = 0.25 gets the full amplitude and t = 0.5 gets about 0.
        // Nothing damps the wave at the ends, so they sway as well.
        const float s = std::sin(time + t * frequency * math::Pi * 2);
        points[static_cast<size_t>(i)] = a + (b - a) * std::clamp(t, 0.0f, 1.0f) + Vec3(amplitude * s, 0, 0);
    }
    if (LineRenderer* line = _lineRenderer.Get()) line->SetPositions(points);
}

} // namespace wf

WF_COMPONENT(wf::WavyLine) {
    t.Field("startPoint", &wf::WavyLine::startPoint);
    t.Field("endPoint", &wf::WavyLine::endPoint);
    t.Field("numberOfPoints", &wf::WavyLine::numberOfPoints);
    t.Field("amplitude", &wf::WavyLine::amplitude);
    t.Field("frequency", &wf::WavyLine::frequency);
    t.Field("vibrationSpeed", &wf::WavyLine::vibrationSpeed);
}
