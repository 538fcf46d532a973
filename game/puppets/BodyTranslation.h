#pragma once
// A speed monitor: the secondary mouse button switches watching on and off;
// while watching, the flag latches the first time the body is slower than
// velocityOffset. Nothing reads the flag but designers' tools.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class Rigidbody;
class Transform;

class BodyTranslation : public Component {
public:
    static constexpr int ToggleButton = 1;

    // Designer-set.
    Ref<Transform> parentObject; // kept for designers; not read here
    Ref<Rigidbody> rbToCheckFor;
    float velocityOffset = 0; // metres per second

    void Update() override;
    void ResetMe() { _tookAction = false; }

    bool TookAction() const { return _tookAction; }
    bool IsChecking() const { return _startChecking; }

private:
    bool _tookAction = false;
    bool _startChecking = false;
};

} // namespace wf
