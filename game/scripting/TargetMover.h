#pragma once
// Walks an object to a destination: a short real-time pause, a turn to face
// it, a move there, then its event. GoToLastPoint takes it back the same way,
// slower and without the event. The right mouse button is a designer's
// shortcut for MoveToTarget while trying a level.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/DesignerEvent.h"
#include "engine/tween/Tween.h"

namespace wf {

class Transform;

class TargetMover : public Component {
public:
    static constexpr float StartPause = 0.15f;  // seconds, real time
    static constexpr float ReturnPause = 0.5f;  // seconds, real time
    static constexpr float ReturnMove = 1.0f;   // seconds

    // ---- designer-set ----
    Ref<Transform> moveTarget;
    Ref<Transform> targetToMoveTo;
    float moveDelay = 1.0f; // seconds of the move
    float turnDelay = 0.5f; // seconds of the turn
    DesignerEvent actionAfterReaching;
    Ref<Transform> lastDestination;

    void Update() override;

    void MoveToTarget();
    void GoToLastPoint();

private:
    void Travel(Ref<Transform> destination, float pause, float turn, float move, bool announce);
    void Turn();
    void Go();
    void Arrive();

    // The journey under way; a new one replaces it.
    Ref<Transform> _destination;
    float _turnSeconds = 0, _moveSeconds = 0;
    bool _announce = false;
    Tween _leg;
};

} // namespace wf
