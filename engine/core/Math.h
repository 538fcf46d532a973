#pragma once
// Vector, quaternion and colour types of the engine, on glm. Space is Y up,
// Z forward, X right (left-handed, as level designers expect); one unit is one
// metre. Euler angles are degrees applied Z, then X, then Y.
#define GLM_FORCE_XYZW_ONLY
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace wf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(const Color&, const Color&) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

namespace math {

constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 180.0f / Pi;

inline constexpr Vec3 Forward() { return {0, 0, 1}; }
inline constexpr Vec3 Up() { return {0, 1, 0}; }
inline constexpr Vec3 Right() { return {1, 0, 0}; }

// Rotation from Euler angles in degrees, applied Z, then X, then Y.
Quat Euler(const Vec3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 ToEuler(const Quat& q);
// Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
// A zero forward gives the identity; a forward parallel to up picks another up.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up());
// Degrees wrapped to [0, 360).
float Repeat360(float degrees);
bool IsFinite(const Vec3& v);
bool IsFinite(const Quat& q);
// A well-mixed 32-bit hash (lowbias32, from Chris Wellons' hash prospector):
// neighbouring inputs give unrelated outputs, so procedural paths and noise
// can find any of their points from a seed without storing them.
constexpr uint32_t Hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

} // namespace math
} // namespace wf
