#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"

namespace wf {
namespace {

uint64_t gNextStamp = 1;

} // namespace

// A change reaches the whole subtree, but a child that is still dirty from an
// earlier change, and whose subtree's stamps nobody has read since, already
// says everything this change would: it is left alone. That turns an
// animator writing a skeleton parent first from a walk of every subtree per
// bone into one walk of the skeleton.
void Transform::MarkDirty() {
    _dirty = true;
    _stampSeen = false;
    _changeStamp = gNextStamp++;
    for (Transform* child : _children)
        if (!child->_dirty || child->_stampSeen) child->MarkDirty();
}

// Reading a stamp tells every ancestor that a stamp below it was read, so a
// later change of theirs must reach it again.
void Transform::MarkStampSeen() const {
    for (const Transform* t = this; t && !t->_stampSeen; t = t->_parent) t->_stampSeen = true;
}

void Transform::UpdateWorld() const {
    if (!_dirty) return;
    // Translate x rotate x scale, written out: the rotation's axes scaled,
    // the position last (every moved bone of every puppet, every frame).
    const glm::mat3 r = glm::mat3_cast(_localRotation);
    const Mat4 local(Vec4(r[0] * _localScale.x, 0), Vec4(r[1] * _localScale.y, 0), Vec4(r[2] * _localScale.z, 0),
                     Vec4(_localPosition, 1));
    if (_parent) {
        // Both are affine (translate x rotate x scale all the way up): the
        // bottom rows need no arithmetic.
        const Mat4& p = _parent->GetLocalToWorldMatrix();
        const Vec3 px(p[0]), py(p[1]), pz(p[2]), pt(p[3]);
        for (int c = 0; c < 4; ++c) {
            const Vec4& l = local[c];
            _localToWorld[c] = Vec4(px * l.x + py * l.y + pz * l.z + pt * l.w, l.w);
        }
        _worldRotation = glm::normalize(_parent->GetRotation() * _localRotation);
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
    }
    _dirty = false;
}

const Mat4& Transform::GetLocalToWorldMatrix() const {
    UpdateWorld();
    return _localToWorld;
}

Vec3 Transform::GetPosition() const {
    UpdateWorld();
    return Vec3(_localToWorld[3]);
}

Quat Transform::GetRotation() const {
    UpdateWorld();
    return _worldRotation;
}

Vec3 Transform::GetLossyScale() const {
    if (!_parent) return _localScale;
    // Parent scale measured along this transform's own axes, so a rotated
    // child of a non-uniformly scaled parent reads sensibly.
    const Mat4& m = GetLocalToWorldMatrix();
    const Quat inv = glm::inverse(GetRotation());
    const Vec3 x = inv * Vec3(m[0]);
    const Vec3 y = inv * Vec3(m[1]);
    const Vec3 z = inv * Vec3(m[2]);
    return {x.x, y.y, z.z};
}

void Transform::SetLocalPosition(const Vec3& p) {
    _localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
    _localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
    _localScale = s;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    _localPosition = p;
    _localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetPosition(const Vec3& p) {
    if (_parent) _localPosition = _parent->InverseTransformPoint(p);
    else _localPosition = p;
    MarkDirty();
}

void Transform::SetRotation(const Quat& q) {
    if (_parent) _localRotation = glm::normalize(glm::inverse(_parent->GetRotation()) * q);
    else _localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    const Vec3 dir = worldTarget - GetPosition();
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(math::LookRotation(dir, worldUp));
}

void Transform::Translate(const Vec3& delta, Space relativeTo) {
    SetPosition(GetPosition() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo) {
    const Quat r = math::Euler(eulerDegrees);
    if (relativeTo == Space::Self) SetLocalRotation(_localRotation * r);
    else SetRotation(r * GetRotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space relativeTo) {
    if (glm::length(axis) < 1e-6f) return;
    const Quat r = glm::angleAxis(degrees * math::Deg2Rad, glm::normalize(axis));
    if (relativeTo == Space::Self) SetLocalRotation(_localRotation * r);
    else SetRotation(r * GetRotation());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        WF_ASSERT(false, "SetParent would make a cycle: " + _owner->GetName());
    }
    const Vec3 worldPos = GetPosition();
    const Quat worldRot = GetRotation();
    const Vec3 worldScale = GetLossyScale();
    if (_parent) _parent->RemoveChild(this);
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    if (worldPositionStays) {
        _dirty = true;
        if (_parent) {
            _localPosition = _parent->InverseTransformPoint(worldPos);
            _localRotation = glm::normalize(glm::inverse(_parent->GetRotation()) * worldRot);
            const Vec3 ps = _parent->GetLossyScale();
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            _localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            _localPosition = worldPos;
            _localRotation = worldRot;
            _localScale = worldScale;
        }
    }
    MarkDirty();
    _owner->OnParentChanged();
}

void Transform::RemoveChild(Transform* child) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
}

Transform& Transform::GetRoot() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* child : current->_children)
            if (child->_owner->GetName() == name) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

size_t Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<size_t>(it - _parent->_children.begin());
}

void Transform::SetSiblingIndex(size_t index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(GetSiblingIndex()));
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::DetachChildren() {
    while (!_children.empty()) _children.back()->SetParent(nullptr, true);
}

} // namespace wf
