#pragma once
// The player's tool. While the finger is down the arm aims at what lies under
// it and a web line runs from the arm's shooting point to that spot. When the
// hitting ray meets a grabbable the web sticks: a spring joint on an invisible
// kinematic anchor pulls the body, and a per-frame drag routine moves the
// anchor with the finger along the body's drag axis. Lifting the finger cuts
// the web and the body flies on with the speed the spring gave it: the throw.
// The same ray breaks breakables and fires tap actions.
//
// States: idle (IsMouseDown false, line hidden) -> aiming (HoldInput: line
// shown, nothing held) -> holding (a body on the joint, the pivot follows it)
// -> idle again on ReleaseInput, ResetTheController (OnEndTheInput, held body
// gone) or ChangeGameState (any game-state change).
// Invariants: a body is held only while IsMouseDown; the joint is connected
// exactly while a body is held; the anchor and its joint are made at the
// first grab and reused; a hold that hit a tap action grabs nothing more.
#include <limits>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/Enums.h"
#include "game/input/BaseController.h"

namespace wf {

class Animator;
class IDraggable;
class LineSmooth;
class Rigidbody;
class SpringJoint;
class TextureAnimate;
class Transform;

class WebThrowController : public BaseController {
public:
    // The arm animator's triggers.
    static constexpr std::string_view Idle = "Idle";
    static constexpr std::string_view Shoot = "Shoot";

    // ---- designer-set ----
    Ref<Transform> playerArm;    // the arm model; its local position when first active is its rest position
    Ref<Transform> webShootPos;  // where the web line starts
    Ref<Animator> punchAnim;     // the arm's animator ("Shoot", "Idle")
    Ref<TextureAnimate> webTextureAnimator; // optional: streams the web's texture while nothing is held
    Ref<LineSmooth> lineCurve;   // the web line; its object is shown only during a hold
    float dampingAmount = 10.0f; // newton-seconds per metre: the spring joint's damper
    float springAmount = 100.0f; // newtons per metre: the spring joint's strength
    float dragAmount = 10.0f;    // per second: linear drag of a body while it is dragged
    float maxDistance = 0.0f;    // metres of slack before the spring pulls
    float maxPull = std::numeric_limits<float>::infinity(); // newtons: the most the web pulls with
    // How far the aiming pivot (and the arm on it) turns from its rest pose
    // towards the aim, degrees (right and up positive). An arm that comes in
    // from a corner of the view wants a narrow range: turned further it would
    // cover the middle of the view or swing out of it; the web line reaches
    // the aim anyway. The defaults leave the pivot free.
    Vec2 armYawRange{-180.0f, 180.0f};
    Vec2 armPitchRange{-90.0f, 90.0f};
    float armReturnTime = 0.3f;  // seconds the arm takes back to its rest pose after a release

    void OnEnable() override;
    void OnDisable() override;

    void OnFirstActive() override;
    void HoldInput() override;
    void ReleaseInput() override;
    void HandleTheAimTarget() override;

    // Event listeners.
    void ChangeGameState(GameState state);
    void ResetTheController();

    void RaycastToHeldItem();
    void RaycastForHitting();
    // Ties the body on `hit` to the anchor (made on first use) and starts dragging it.
    // hitPoint is where the ray met it; the spring holds the body's origin.
    void AddSpring(Transform& hit, const Vec3& hitPoint);
    // Once a frame after Update, from the grab until the finger lifts or the
    // body goes: moves the anchor to the point under the finger at the body's
    // distance from the camera, constrained by the drag axis.
    Routine DragObject(Transform* hitTransform);

    // ---- read-outs ----
    IDraggable* GetHeldBody() const { return _heldBody.Get(); }
    Rigidbody* GetHeldRigidbody() const { return _heldRb.Get(); }
    SpringJoint* GetSpringJoint() const { return _mSpringJoint.Get(); }
    Enums::DragAxis GetCurrentDragAxis() const { return _curDragAxis; }
    bool IsActionPerformed() const { return _actionPerformed; }

    // Keeps the aiming pivot within the arm's ranges around its rest pose.
    void ClampTheArm();
    // After a hold: eases the aiming pivot back to its rest pose.
    Routine ReturnTheArm();

private:
    // What ResetTheController and ChangeGameState share.
    void DropEverything(bool hideAttachedRope);
    void SetArmTrigger(std::string_view trigger);
    void ShowLine(bool show);

    Enums::DragAxis _curDragAxis = Enums::DragAxis::All;
    Vec3 _startPosOfArm{0, 0, 0};      // metres, local: the arm's rest position
    Ref<SpringJoint> _mSpringJoint;    // on the anchor object
    Ref<IDraggable> _heldBody;
    Ref<Rigidbody> _heldRb;
    bool _actionPerformed = false;
    int _mSpringCount = 1;             // names the anchor object
    // A grab succeeded and has not ended: tells a held body that has since
    // been destroyed from never having held one.
    bool _isHolding = false;
    RoutineHandle _dragRoutine;
    RoutineHandle _armRoutine;
    bool _lineWarned = false;
};

} // namespace wf
