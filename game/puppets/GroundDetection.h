#pragma once
// Makes a puppet limp when it loses the ground and lets it recover when it
// lands: each physics step probes a sphere around detectionTransform for
// colliders on detectionLayer; after the frame's work each change of the
// answer is passed to the puppet once. Whoever else made the puppet limp or
// recover is not its concern; a killed puppet, limp for good, is left alone.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/LayerMask.h"

namespace wf {

class PuppetHandler;
class Transform;

class GroundDetection : public Component {
public:
    // Designer-set.
    Ref<Transform> detectionTransform; // centre of the probe
    Ref<PuppetHandler> puppetHandler;
    LayerMask detectionLayer;           // what counts as ground
    float detectionDistance = 0;        // metres: the probe's radius

    void FixedUpdate() override;
    void LateUpdate() override;

    bool IsGrounded() const { return _isGrounded; }

private:
    bool _isGrounded = false;
    // No answer before the first probe: a frame without a physics step must
    // not drop a standing puppet.
    bool _hasProbed = false;
    bool _isRagdollDown = false;
    bool _isRagdollUp = true;
};

} // namespace wf
