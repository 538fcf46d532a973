#include "engine/animation/LookAtIK.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace wf {
namespace {

// Below this the target sits on the head or straight ahead: nothing to turn.
constexpr float MinDistance = 1e-5f;
constexpr float MinAngle = 1e-6f;

float Unit(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }

void TurnAboutWorldAxis(Transform& bone, const Vec3& axis, float radians) {
    if (radians == 0.0f) return;
    bone.SetRotation(glm::angleAxis(radians, axis) * bone.GetRotation());
}

} // namespace

void LookAtIK::Reset() {
    weight = 0;
    bodyWeight = 0;
    headWeight = 1;
    eyesWeight = 0;
    clampWeight = 0.5f;
    hasPosition = false;
}

void LookAtIK::SetWeights(float w, float body, float head, float eyes, float clamp) {
    weight = Unit(w);
    bodyWeight = Unit(body);
    headWeight = Unit(head);
    eyesWeight = Unit(eyes);
    clampWeight = Unit(clamp);
}

void LookAtIK::SetPosition(const Vec3& worldPoint) {
    if (!math::IsFinite(worldPoint)) return;
    position = worldPoint;
    hasPosition = true;
}

void LookAtIK::Apply(Transform& head, const Vec3& headForward, Transform* chest, Transform* spine) const {
    if (!IsActive()) return;
    const float forwardLength = glm::length(headForward);
    if (!(forwardLength > 0)) return;
    const Vec3 from = glm::normalize(head.GetRotation() * (headForward / forwardLength));
    Vec3 to = position - head.GetPosition();
    const float distance = glm::length(to);
    if (!(distance > MinDistance)) return;
    to /= distance;

    Vec3 axis = glm::cross(from, to);
    const float sine = glm::length(axis);
    const float angle = std::atan2(sine, glm::dot(from, to));
    if (!(angle > MinAngle)) return;
    if (sine > MinAngle) {
        axis /= sine;
    } else {
        // Straight behind: any axis across the forward turns towards it;
        // about the vertical reads as turning round.
        axis = glm::cross(from, math::Up());
        if (glm::length(axis) < MinAngle) axis = glm::cross(from, math::Right());
        axis = glm::normalize(axis);
    }

    const float goal = weight * std::min(angle, GetMaxAngleDegrees() * math::Deg2Rad);
    const float bodyTurn = goal * bodyWeight;
    if (chest && spine) {
        TurnAboutWorldAxis(*spine, axis, bodyTurn * 0.5f);
        TurnAboutWorldAxis(*chest, axis, bodyTurn * 0.5f);
    } else if (Transform* body = chest ? chest : spine) {
        TurnAboutWorldAxis(*body, axis, bodyTurn);
    }
    // Rotations about one axis add up, so the head is now bodyTurn along and
    // takes its share of what is left.
    const float bodyDone = (chest || spine) ? bodyTurn : 0.0f;
    TurnAboutWorldAxis(head, axis, (goal - bodyDone) * headWeight);
}

} // namespace wf
