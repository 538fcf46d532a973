/*
 * Runs one web hold from press to release. HoldInput opens it, HandleTheAimTarget then turns the
 * pivot, casts the hitting ray and updates the line while IsMouseDown is set, and ReleaseInput or
 * DropEverything closes it. A hit whose Attach returns a body goes on to AddSpring, which connects
 * the joint and starts DragObject; that routine moves the anchor while the aim follows the body.
 * _heldBody, _heldRb, _isHolding and the joint's connected body describe one grab together, so
 * they have to be set and cleared together.
 */
#include "game/input/WebThrowController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameEvents.h"
#include "game/core/IBreakable.h"
#include "game/core/IDraggable.h"
#include "game/input/LineSmooth.h"
#include "game/input/TapAction.h"
#include "game/input/TextureAnimate.h"
#include "game/presentation/AudioManager.h"

namespace wf {

void WebThrowController::OnEnable() {
    GameEvents::GameStateChanged.Listen({this, &WebThrowController::ChangeGameState});
    GameEvents::OnEndTheInput.Listen({this, &WebThrowController::ResetTheController});
}

void WebThrowController::OnDisable() {
    // These pairs must match the ones given to Listen in OnEnable, or the events would go on
    // calling a disabled controller.
    GameEvents::GameStateChanged.Remove({this, &WebThrowController::ChangeGameState});
    GameEvents::OnEndTheInput.Remove({this, &WebThrowController::ResetTheController});
}

// Stores the arm's rest position, which HoldInput puts back at each shot. An unset reference only
// brings a warning here, because the later uses of these references test for null first.
void WebThrowController::OnFirstActive() {
    const std::string& name = GetGameObject().GetName();
    if (Transform* arm = playerArm.Get()) _startPosOfArm = arm->GetLocalPosition();
    else Log::Warning(name, ": WebThrowController: playerArm is not set; the arm is not put back at each shot");
    if (!webShootPos) Log::Warning(name, ": WebThrowController: webShootPos is not set; the web line keeps its old start");
    if (!punchAnim) Log::Warning(name, ": WebThrowController: punchAnim is not set; the arm does not animate");
    if (!lineCurve) Log::Warning(name, ": WebThrowController: lineCurve is not set; no web line is drawn");
    ShowLine(false);
    BaseController::OnFirstActive();
}

void WebThrowController::HoldInput() {
    // A hold that ended in a reset never reached ReleaseInput, which is what
    // clears this; its tap action must not keep this new hold from grabbing.
    _actionPerformed = false;
    GameEvents::OnStartInput.Send(true);
    SetArmTrigger(Shoot);
    if (Transform* arm = playerArm.Get()) {
        // A tween still running on the arm would move it off the rest position set next.
        Tweens::Kill(*arm);
        arm->SetLocalPosition(_startPosOfArm);
    }
    // Stops the easing left over from the last release, which would keep turning lookingPivot back
    // to rest against the new aim.
    if (_armRoutine.IsValid()) StopRoutine(_armRoutine);
    IsMouseDown = true;
    ShowLine(true);
    if (LineSmooth* line = lineCurve.Get()) line->ResetTheWhip();
    if (wf::AudioManager* audio = GetAudio()) audio->PlaySound(Constant::WebThrow);
}

void WebThrowController::ReleaseInput() {
    GameEvents::OnStartInput.Send(false);
    _actionPerformed = false;
    GetTransform().SetLocalEulerAngles(rotationVector);
    SetArmTrigger(Idle);
    // The body is told before _heldBody is cleared, since that reference is how it is reached.
    if (IDraggable* held = _heldBody.Get()) {
        held->Release();
        held->ShowAttachedRope(false, RopeType::SpiderWeb);
    }
    _heldBody.Reset();
    _heldRb.Reset();
    _isHolding = false;
    IsMouseDown = false;
    ShowLine(false);
    // The body keeps the velocity the spring gave it: that is the throw.
    if (SpringJoint* joint = _mSpringJoint.Get()) joint->connectedBody.Reset();
    if (wf::AudioManager* audio = GetAudio()) audio->PlaySoundOneShot(Constant::WebRelease);
    // Two return routines would both write the pivot's rotation, so an earlier one is stopped
    // before the new one starts.
    if (_armRoutine.IsValid()) StopRoutine(_armRoutine);
    _armRoutine = StartRoutine(ReturnTheArm(), "ReturnTheArm");
}

void WebThrowController::ClampTheArm() {
    Transform* pivot = lookingPivot.Get();
    if (!pivot) return;
    // The aim in the rest pose's own frame: yaw about its up, then pitch.
    const Quat rest = math::Euler(rotationVector);
    // Undoing the rest rotation gives the aim direction as seen from the rest pose. A pivot at
    // rest yields d = (0, 0, 1), hence yaw 0 and pitch 0.
    const Vec3 d = glm::inverse(rest) * pivot->GetLocalRotation() * Vec3(0, 0, 1);
    const float yaw = std::atan2(d.x, d.z) * math::Rad2Deg;
    const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * math::Rad2Deg;
    // The min and max let the two ends of a range be entered in either order. With armYawRange
    // (30, -20), a yaw of 50 becomes 30 and a yaw of -45 becomes -20.
    const float y = std::clamp(yaw, std::min(armYawRange.x, armYawRange.y), std::max(armYawRange.x, armYawRange.y));
    const float p = std::clamp(pitch, std::min(armPitchRange.x, armPitchRange.y), std::max(armPitchRange.x, armPitchRange.y));
    if (y == yaw && p == pitch) return; // within range: the aim stands as it is
    // Pitch is negated because a positive turn about +x tips the forward axis down. The rotation
    // is rebuilt from yaw and pitch alone, so a clamped pivot loses any roll it had relative to
    // rest.
    pivot->SetLocalRotation(rest * glm::angleAxis(y * math::Deg2Rad, Vec3(0, 1, 0)) *
                            glm::angleAxis(-p * math::Deg2Rad, Vec3(1, 0, 0)));
}

Routine WebThrowController::ReturnTheArm() {
    const Ref<Transform> pivot = lookingPivot;
    if (!pivot) co_return;
    const Quat from = pivot->GetLocalRotation();
    const Quat rest = math::Euler(rotationVector);
    // The floor keeps the division below valid when armReturnTime is zero or negative.
    const float duration = std::max(armReturnTime, 1e-3f);
    // The pivot is tested again after each wait, as it may be destroyed between frames.
    for (float t = 0.0f; t < duration && pivot; t += Time::DeltaTime()) {
        // Half way through, u = 0.5 gives 1 - 0.25 = 0.75, so three quarters of the turn is
        // already done.
        const float u = t / duration;
        pivot->SetLocalRotation(glm::slerp(from, rest, 1.0f - (1.0f - u) * (1.0f - u))); // eased out
        co_await NextFrame{};
    }
    // The loop ends without a step at u = 1, so the exact rest pose is set here.
    if (pivot) pivot->SetLocalRotation(rest);
}

void WebThrowController::HandleTheAimTarget() {
    if (!IsMouseDown || !mainCam) return;
    if (_isHolding) RaycastToHeldItem();
    else RaycastForAiming();
    ClampTheArm();
    // The held body may have gone, and the hold with it: a cast now could
    // grab something that no release would ever let go of.
    if (!IsMouseDown) return;
    RaycastForHitting();
    // The line is updated after the hitting cast, so a body grabbed in this very frame is already
    // its end point.
    if (LineSmooth* line = lineCurve.Get()) {
        const Rigidbody* held = _heldRb.Get();
        line->SetEndPoint(held ? held->GetTransform().GetPosition() : HittingData.point);
        if (const Transform* start = webShootPos.Get()) line->SetStartPoint(start->GetPosition());
        line->AdjustTheCurve(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"));
    }
    if (TextureAnimate* streaming = webTextureAnimator.Get()) streaming->SetEnabled(!_heldRb);
}

void WebThrowController::RaycastToHeldItem() {
    Rigidbody* held = _heldRb.Get();
    // This runs only while _isHolding is set, so an empty _heldRb means the body was lost during
    // the hold. A body that was merely switched off ends the hold too.
    if (!held || !held->GetGameObject().IsActiveInHierarchy()) {
        ResetTheController();
        return;
    }
    TurnPivotTowards(held->GetTransform().GetPosition());
}

void WebThrowController::RaycastForHitting() {
    // While something is held no cast is made, so the web cannot take a second body, and nothing
    // is broken or tapped in passing during a drag.
    if (_heldBody || _heldRb || !mainCam) return;
    if (!CastThroughPointer(hittingLayer, HittingData)) return;
    GameObject& target = HittingData.collider->GetGameObject();
    // Looked up before _actionPerformed is tested, so the action fires again in each frame the ray
    // stays on it, while the flag blocks breaking and grabbing for the rest of the hold.
    if (TapAction* tap = target.GetComponent<TapAction>()) {
        tap->PerformAction();
        _actionPerformed = true;
        return;
    }
    if (_actionPerformed) return;
    if (IBreakable* breakable = target.GetComponent<IBreakable>()) breakable->Break();
    // One object can be both breakable and draggable: Break is called first, then the same target
    // may be grabbed.
    IDraggable* draggable = target.GetComponent<IDraggable>();
    if (!draggable) {
        _heldBody.Reset();
        _heldRb.Reset();
        return;
    }
    Rigidbody* body = draggable->Attach();
    _heldRb = Ref<Rigidbody>(body);
    if (!body) return; // refused: it is asked again next frame
    // Must be set before AddSpring, because the DragObject routine started there reads it to
    // constrain the anchor.
    _curDragAxis = draggable->GetMyDragAxis();
    _heldBody = Ref<IDraggable>(draggable);
    _isHolding = true;
    draggable->ShowAttachedRope(true, RopeType::SpiderWeb);
    AddSpring(body->GetTransform(), HittingData.point);
}

void WebThrowController::AddSpring(Transform& hit, const Vec3& /*hitPoint*/) {
    // The count goes up only when an anchor is built. The first is named WebAnchor1, and
    // WebAnchor2 appears only if the first joint has since been destroyed.
    if (!_mSpringJoint) {
        std::string name = "WebAnchor";
        name += std::to_string(_mSpringCount);
        GameObject& anchor = GameObject::Create(std::move(name), &GetTransform());
        anchor.GetTransform().SetLocalPosition({0, 0, 0});
        Rigidbody& anchorBody = anchor.AddComponent<Rigidbody>();
        // Kinematic, so the spring's reaction cannot pull the anchor away from the point under the
        // finger.
        anchorBody.isKinematic = true;
        anchorBody.useGravity = false;
        _mSpringJoint = Ref<SpringJoint>(&anchor.AddComponent<SpringJoint>());
        ++_mSpringCount;
    }
    SpringJoint& joint = *_mSpringJoint;
    // The anchor starts on the body's origin, so the spring is unstretched when it connects and
    // the grab itself gives no jerk.
    joint.GetTransform().SetPosition(hit.GetPosition());
    joint.anchor = {0, 0, 0};
    // The spring holds the body's origin, wherever the drag routine has moved
    // the anchor by the time the physics first sees the joint.
    joint.autoConfigureConnectedAnchor = false;
    joint.connectedAnchor = {0, 0, 0};
    joint.spring = springAmount;
    joint.damper = dampingAmount;
    joint.maxDistance = maxDistance;
    joint.maxForce = maxPull;
    joint.connectedBody = Ref<Rigidbody>(hit.GetGameObject().GetComponent<Rigidbody>());
    // One routine moves the anchor: an earlier one left running by a reset
    // with the finger still down must not fight this one.
    if (_dragRoutine.IsValid()) StopRoutine(_dragRoutine);
    _dragRoutine = StartRoutine(DragObject(&hit), "DragObject");
}

Routine WebThrowController::DragObject(Transform* hitTransform) {
    // Held as a Ref and not as the raw pointer, because the body may be destroyed while the
    // routine waits for the next frame.
    const Ref<Transform> target(hitTransform);
    if (SpringJoint* joint = _mSpringJoint.Get())
        if (Rigidbody* body = joint->connectedBody.Get()) body->drag = dragAmount;
    if (!target) co_return;
    const Vec3 grabbedAt = target->GetPosition();
    const float zPos = grabbedAt.z; // metres: the grab depth
    const float yPos = grabbedAt.y; // metres: the grab height
    bool first = true;
    // Watches the button and not IsMouseDown. After a reset with the finger still down, the
    // routine goes on moving the unconnected anchor until the button lifts, the body goes or
    // AddSpring stops it for a new grab.
    while (Input::GetMouseButton(0) && target) {
        SpringJoint* joint = _mSpringJoint.Get();
        const Camera* cam = mainCam.Get();
        if (joint && cam) {
            const Ray ray = cam->ScreenPointToRay(Input::GetMousePosition());
            const Vec3 eye = cam->GetTransform().GetPosition();
            // Measured from the camera, not from the near plane the ray starts
            // on: else the anchor would land a near-plane's depth beyond the
            // body every frame, pushing a body that is free in depth away.
            const float d = glm::length(target->GetPosition() - eye);
            // How far along its direction the ray already starts from the eye. For a body 10 m
            // away and a ray starting 0.3 m out, GetPoint(9.7) lands 10 m from the eye.
            const float start = glm::dot(ray.origin - eye, ray.direction);
            Vec3 p = ray.GetPoint(d - start);
            Rigidbody* anchorBody = joint->GetBody();
            // The first pass reads the position AddSpring gave the anchor. Later passes read the
            // move target, so a held coordinate carries over from the last request even if the
            // transform has not caught up with it.
            const Vec3 anchorNow =
                anchorBody && !first ? anchorBody->GetMoveTarget() : joint->GetTransform().GetPosition();
            // Each case fixes one coordinate and leaves the other two to the ray. Horizontal and
            // Vertical carry on the anchor's own y or x, Directional returns to the grab height,
            // and All keeps the grab depth: a body grabbed at z = 4 has its anchor moved within
            // the plane z = 4.
            switch (_curDragAxis) {
            case Enums::DragAxis::Horizontal: p.y = anchorNow.y; break;
            case Enums::DragAxis::Vertical: p.x = anchorNow.x; break;
            case Enums::DragAxis::Directional: p.y = yPos; break;
            case Enums::DragAxis::All:
            default: p.z = zPos; break;
            }
            // Moved, not placed, after the grab: the anchor then carries the
            // finger's speed, which the joint's damper follows instead of
            // braking the body against a point that jumps each frame.
            if (anchorBody && !first) anchorBody->MovePosition(p);
            else joint->GetTransform().SetPosition(p);
            first = false;
        }
        co_await NextFrame{};
    }
}

void WebThrowController::ChangeGameState(GameState) { DropEverything(false); }

void WebThrowController::ResetTheController() { DropEverything(true); }

// Ends a hold without the rest of ReleaseInput: no OnStartInput event, no release sound and no
// easing of the pivot. It also leaves _actionPerformed and a running drag routine alone; HoldInput
// clears the flag, and AddSpring stops the routine at the next grab. With nothing held it still
// returns the arm to idle and hides the line.
void WebThrowController::DropEverything(bool hideAttachedRope) {
    if (IDraggable* held = _heldBody.Get()) {
        held->Release();
        if (hideAttachedRope) held->ShowAttachedRope(false, RopeType::SpiderWeb);
    }
    _heldBody.Reset();
    SetArmTrigger(Idle);
    _heldRb.Reset();
    _isHolding = false;
    IsMouseDown = false;
    ShowLine(false);
    if (SpringJoint* joint = _mSpringJoint.Get()) joint->connectedBody.Reset();
}

void WebThrowController::SetArmTrigger(std::string_view trigger) {
    if (Animator* arm = punchAnim.Get()) arm->SetTrigger(trigger);
}

void WebThrowController::ShowLine(bool show) {
    LineSmooth* line = lineCurve.Get();
    if (!line) return;
    GameObject& lineObject = line->GetGameObject();
    if (&lineObject == &GetGameObject() || GetTransform().IsChildOf(lineObject.GetTransform())) {
        // Hiding it would switch the controller itself off.
        if (!_lineWarned)
            Log::Error(GetGameObject().GetName(),
                       ": WebThrowController: lineCurve must sit on its own object, not on the controller or above it; "
                       "the web line is never hidden");
        // ShowLine runs at each hold, release and drop, so the flag keeps the message from being
        // logged every time.
        _lineWarned = true;
        return;
    }
    lineObject.SetActive(show);
}

} // namespace wf

WF_COMPONENT(wf::WebThrowController) {
    t.Base<wf::BaseController>();
    t.Field("playerArm", &wf::WebThrowController::playerArm);
    t.Field("webShootPos", &wf::WebThrowController::webShootPos);
    t.Field("punchAnim", &wf::WebThrowController::punchAnim);
    t.Field("webTextureAnimator", &wf::WebThrowController::webTextureAnimator);
    t.Field("lineCurve", &wf::WebThrowController::lineCurve);
    t.Field("dampingAmount", &wf::WebThrowController::dampingAmount);
    t.Field("springAmount", &wf::WebThrowController::springAmount);
    t.Field("dragAmount", &wf::WebThrowController::dragAmount);
    t.Field("maxDistance", &wf::WebThrowController::maxDistance);
    t.Field("maxPull", &wf::WebThrowController::maxPull);
    t.Field("armYawRange", &wf::WebThrowController::armYawRange);
    t.Field("armPitchRange", &wf::WebThrowController::armPitchRange);
    t.Field("armReturnTime", &wf::WebThrowController::armReturnTime);
    t.Method("ResetTheController", &wf::WebThrowController::ResetTheController);
}
