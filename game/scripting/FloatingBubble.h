#pragma once
// Drifts its object about where it started: each drift aims at a random
// point within moveRange of the start in X and Y (never Z), after a random
// pause of up to randomDelay, and the next begins when it arrives.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace wf {

class FloatingBubble : public Component {
public:
    // ---- designer-set ----
    float moveRange = 0.5f;    // metres
    float moveDuration = 2.0f; // seconds per drift
    float randomDelay = 1.0f;  // seconds, most pause before a drift

    void Start() override;
    const Vec3& GetStartPos() const { return startPos; }

private:
    void Drift();

    Vec3 startPos{0.0f};
};

} // namespace wf
