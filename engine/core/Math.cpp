#include "engine/core/Math.h"

#include <cmath>

namespace wf::math {

Quat Euler(const Vec3& d) {
    const Quat qx = glm::angleAxis(d.x * Deg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(d.y * Deg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(d.z * Deg2Rad, Vec3(0, 0, 1));
    // Applied to a vector: first Z, then X, then Y.
    return qy * qx * qz;
}

float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod of a value just under 0 can round to exactly 360.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 ToEuler(const Quat& qIn) {
    // Decompose R = Ry * Rx * Rz. With the matrix m (column-major, m[col][row]):
    // m[2][1] = -sin(x); m[2][0] = sin(y)cos(x); m[2][2] = cos(y)cos(x);
    // m[0][1] = cos(x)sin(z); m[1][1] = cos(x)cos(z).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    const float sx = -m[2][1];
    float x, y, z;
    if (std::abs(sx) < 0.9999995f) {
        x = std::asin(glm::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: only y - z (or y + z) is defined; put it all in y.
        x = sx > 0 ? Pi / 2 : -Pi / 2;
        z = 0;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Repeat360(x * Rad2Deg), Repeat360(y * Rad2Deg), Repeat360(z * Rad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (!(len > 1e-6f)) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: any perpendicular up will do.
        r = glm::cross(std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, -1), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace wf::math
