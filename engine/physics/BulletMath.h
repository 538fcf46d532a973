#pragma once
// Conversions between the engine's glm types and Bullet's. Internal to the
// physics module and its benchmarks; game code never sees Bullet types.
// Both sides use the same axes and units, so these are plain copies.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <cmath>

#include "engine/core/Math.h"

namespace wf::bt {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
inline Vec3 ToVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline Quat ToQuat(const btMatrix3x3& m) {
    btQuaternion q;
    m.getRotation(q);
    return ToQuat(q);
}

inline bool IsFinite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
inline bool IsFinite(const btTransform& t) {
    return IsFinite(t.getOrigin()) && IsFinite(t.getBasis().getRow(0)) && IsFinite(t.getBasis().getRow(1)) &&
           IsFinite(t.getBasis().getRow(2));
}

// Whether every component of a pose and two velocities is finite, as the
// IsFinite tests above find, mostly in one sum: an infinity or a NaN
// anywhere makes the sum non-finite, so a finite sum settles it; only a
// non-finite one (or an overflow of finite values) needs the full tests.
inline bool AllFinite(const btTransform& pose, const btVector3& a, const btVector3& b) {
    const btMatrix3x3& m = pose.getBasis();
    const btVector3& o = pose.getOrigin();
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) sum += ((m[0][i] + m[1][i]) + (m[2][i] + o[i])) + (a[i] + b[i]);
    if (std::isfinite(sum)) return true;
    return IsFinite(pose) && IsFinite(a) && IsFinite(b);
}

// Bit-for-bit equality: "did this body move at all in the step".
inline bool SameBits(const btTransform& a, const btTransform& b) {
    for (int i = 0; i < 3; ++i)
        if (a.getOrigin()[i] != b.getOrigin()[i]) return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (a.getBasis()[r][c] != b.getBasis()[r][c]) return false;
    return true;
}

} // namespace wf::bt
