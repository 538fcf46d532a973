#pragma once
// A vibrating sine wave between two points, displaced along world x, for set
// pieces. Draws through its own line renderer.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class LineRenderer;
class Transform;

class WavyLine : public Component {
public:
    // Designer-set.
    Ref<Transform> startPoint;
    Ref<Transform> endPoint;
    int numberOfPoints = 100; // at least 2
    float amplitude = 5;      // metres
    float frequency = 1;      // wave periods over the whole line
    float vibrationSpeed = 1; // radians per second
    float time = 0;           // wave phase

    void Start() override;
    void Update() override;

private:
    Ref<LineRenderer> _lineRenderer;
};

} // namespace wf
