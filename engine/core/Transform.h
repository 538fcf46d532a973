#pragma once
// Position, rotation and scale of a game object in its parent's space, and the
// hierarchy. World values are derived from the parents and cached; any change
// marks the subtree dirty and bumps its change stamp, which the physics and
// render layers read to learn what moved.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace wf {

class GameObject;

enum class Space { World, Self };

// An Object of its own so that designer-set transform references are weak
// like every other reference; it lives and dies with its game object.
class Transform final : public Object {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}

    GameObject& GetGameObject() const { return *_owner; }

    // Hierarchy
    Transform* GetParent() const { return _parent; }
    // worldPositionStays: keep the world pose (adjusting the local one), or keep
    // the local values under the new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t GetChildCount() const { return _children.size(); }
    Transform* GetChild(size_t index) const { return index < _children.size() ? _children[index] : nullptr; }
    const std::vector<Transform*>& GetChildren() const { return _children; }
    Transform& GetRoot();
    bool IsChildOf(const Transform& ancestor) const;
    // Descendant by a "/"-separated path of names ("Body/Head"); nullptr if absent.
    Transform* Find(std::string_view path) const;
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void DetachChildren();

    // Local pose
    const Vec3& GetLocalPosition() const { return _localPosition; }
    const Quat& GetLocalRotation() const { return _localRotation; }
    const Vec3& GetLocalScale() const { return _localScale; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 GetLocalEulerAngles() const { return math::ToEuler(_localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

    // World pose
    Vec3 GetPosition() const;
    Quat GetRotation() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 GetEulerAngles() const { return math::ToEuler(GetRotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }
    // The scale of the whole chain, as far as a scale can describe it (exact
    // without skew).
    Vec3 GetLossyScale() const;

    Vec3 GetForward() const { return GetRotation() * math::Forward(); }
    Vec3 GetRight() const { return GetRotation() * math::Right(); }
    Vec3 GetUp() const { return GetRotation() * math::Up(); }
    void SetForward(const Vec3& forward) { SetRotation(math::LookRotation(forward, math::Up())); }

    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = math::Up());
    void LookAt(const Transform& target, const Vec3& worldUp = math::Up()) { LookAt(target.GetPosition(), worldUp); }
    void Translate(const Vec3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space relativeTo = Space::Self);

    const Mat4& GetLocalToWorldMatrix() const;
    Mat4 GetWorldToLocalMatrix() const { return glm::inverse(GetLocalToWorldMatrix()); }
    Vec3 TransformPoint(const Vec3& p) const { return Vec3(GetLocalToWorldMatrix() * Vec4(p, 1)); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(GetWorldToLocalMatrix() * Vec4(p, 1)); }
    // Direction: rotation only. Vector: rotation and scale.
    Vec3 TransformDirection(const Vec3& d) const { return GetRotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(GetRotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const { return Vec3(GetLocalToWorldMatrix() * Vec4(v, 0)); }
    Vec3 InverseTransformVector(const Vec3& v) const { return Vec3(GetWorldToLocalMatrix() * Vec4(v, 0)); }

    // Grows whenever this transform's world pose may have changed.
    uint64_t GetChangeStamp() const {
        if (!_stampSeen) MarkStampSeen();
        return _changeStamp;
    }

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    void MarkStampSeen() const;
    void UpdateWorld() const;
    void RemoveChild(Transform* child);

    GameObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;

    Vec3 _localPosition{0, 0, 0};
    Quat _localRotation{1, 0, 0, 0};
    Vec3 _localScale{1, 1, 1};

    mutable Mat4 _localToWorld{1};
    mutable Quat _worldRotation{1, 0, 0, 0};
    // Invariants: a dirty transform's children are dirty; when _stampSeen is
    // false, no stamp in this subtree has been read since this one grew.
    mutable bool _dirty = true;
    mutable bool _stampSeen = false;
    uint64_t _changeStamp = 0;
};

} // namespace wf
