/*
 * Builds, samples and converts keyframe curves. A curve comes from code through Rotation or
 * Position, or from JSON through Read, and ends up with one value per time in the array of its
 * property. The two Sample methods ask Locate for a key index and a blend factor, then blend that
 * key's value with its successor's. Sampling changes nothing in the curve, and Write gives JSON in
 * the form Read accepts.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Assert.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/Reflect.h"

WF_ENUM(wf::CurveProperty) {
    t.Value("LocalRotation", wf::CurveProperty::LocalRotation);
    t.Value("LocalPosition", wf::CurveProperty::LocalPosition);
}
WF_ENUM(wf::CurveInterpolation) {
    t.Value("Linear", wf::CurveInterpolation::Linear);
    t.Value("Smooth", wf::CurveInterpolation::Smooth);
}

namespace wf {
namespace {

// Equal neighbours count as sorted, so two keys may share a time.
bool IsSorted(const std::vector<float>& times) { return std::is_sorted(times.begin(), times.end()); }

// A quaternion shorter than this in the data is a typing error, not a rotation.
constexpr float MinQuaternionLength = 1e-4f;

// The number of entries picks the form: three are Euler degrees, four a quaternion. On failure
// `out` is left alone.
bool ReadRotationValue(const nlohmann::json& j, Quat& out, ReadContext& ctx) {
    float v[4] = {0, 0, 0, 0};
    if (!detail::ReadFloats(j, v, 3, 4, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]", ctx)) return false;
    if (j.size() == 3) {
        out = math::Euler({v[0], v[1], v[2]});
        return true;
    }
    // The Quat constructor takes w first, while the data puts it last.
    const Quat q(v[3], v[0], v[1], v[2]);
    // The negated comparison refuses a NaN length too, before normalize would divide by it.
    if (!(glm::length(q) >= MinQuaternionLength)) {
        ctx.Error("a quaternion [x, y, z, w] needs a length above zero");
        return false;
    }
    out = glm::normalize(q);
    return true;
}

} // namespace

AnimationCurve AnimationCurve::Rotation(std::string path, CurveInterpolation interpolation,
                                        std::vector<std::pair<float, Quat>> keys) {
    AnimationCurve c;
    c.path = std::move(path);
    c.property = CurveProperty::LocalRotation;
    c.interpolation = interpolation;
    for (const auto& [t, q] : keys) {
        c.times.push_back(t);
        // Slerp expects unit quaternions, so the keys are normalized once here rather than at
        // every sample.
        c.rotations.push_back(glm::normalize(q));
    }
    WF_ASSERT(!c.times.empty() && IsSorted(c.times), "a curve made in code has keys in time order");
    return c;
}

AnimationCurve AnimationCurve::Position(std::string path, CurveInterpolation interpolation,
                                        std::vector<std::pair<float, Vec3>> keys) {
    AnimationCurve c;
    c.path = std::move(path);
    c.property = CurveProperty::LocalPosition;
    c.interpolation = interpolation;
    for (const auto& [t, p] : keys) {
        c.times.push_back(t);
        c.positions.push_back(p);
    }
    WF_ASSERT(!c.times.empty() && IsSorted(c.times), "a curve made in code has keys in time order");
    return c;
}

float AnimationCurve::GetEndTime() const { return times.empty() ? 0.0f : times.back(); }

// Times outside the keys clamp to the first or last key with factor 0, so a curve with one key is
// answered by the first two tests. Inside, the factor runs from 0 at the returned key towards 1 at
// the next.
std::pair<size_t, float> AnimationCurve::Locate(float seconds) const {
    WF_ASSERT(!times.empty(), "a curve has at least one key");
    // The negated test also sends a NaN time to the first key.
    if (!(seconds > times.front())) return {0, 0.0f};
    if (seconds >= times.back()) return {times.size() - 1, 0.0f};
    // First key after `seconds`; the one before it starts the segment.
    const size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), seconds) - times.begin());
    // `seconds` now lies after the first key and before the last, so `next` is a valid index of at
    // least 1. With times 0, 1, 1, 2 and seconds = 1, upper_bound gives 3 and the key is 2: at a
    // step the later value applies at once.
    const size_t key = next - 1;
    const float span = times[next] - times[key];
    float u = span > 0 ? (seconds - times[key]) / span : 1.0f;
    // The slope of this curve is zero at both ends. Keys at 0 and 2 s sampled at 0.5 s give u =
    // 0.25, eased to 0.0625 * 2.5 = 0.156.
    if (interpolation == CurveInterpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
    return {key, u};
}

Quat AnimationCurve::SampleRotation(float seconds) const {
    WF_ASSERT(property == CurveProperty::LocalRotation && rotations.size() == times.size(),
              "a rotation curve has one rotation per key");
    const auto [key, u] = Locate(seconds);
    // Factor 0 needs no blend, and the last key has no successor to read.
    if (u <= 0.0f || key + 1 >= rotations.size()) return rotations[key];
    return glm::normalize(glm::slerp(rotations[key], rotations[key + 1], u));
}

Vec3 AnimationCurve::SamplePosition(float seconds) const {
    WF_ASSERT(property == CurveProperty::LocalPosition && positions.size() == times.size(),
              "a position curve has one position per key");
    const auto [key, u] = Locate(seconds);
    if (u <= 0.0f || key + 1 >= positions.size()) return positions[key];
    return glm::mix(positions[key], positions[key + 1], u);
}

// Reads into a local curve and moves it to `out` at the end, so a failed read leaves `out` as it
// was. A fault that leaves the rest readable just clears `ok`, so that one load can report
// several.
bool AnimationCurve::Read(const nlohmann::json& j, AnimationCurve& out, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected a curve {\"path\", \"property\", \"keys\"}, got " + ReadContext::Describe(j));
        return false;
    }
    bool ok = true;
    // Without this, a misspelt "interpolation" would quietly fall back to Linear.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "path" && it.key() != "property" && it.key() != "interpolation" && it.key() != "keys") {
            FieldScope scope(ctx, it.key());
            ctx.Error("a curve has no such field (it has path, property, interpolation, keys)");
            ok = false;
        }

    AnimationCurve c;
    if (auto p = j.find("path"); p != j.end()) {
        FieldScope scope(ctx, "path");
        // ReadString stands first so that it runs, and reports, even when `ok` is already false.
        ok = detail::ReadString(*p, c.path, ctx) && ok;
    } else {
        ctx.Error("a curve needs a \"path\" (\"\" for the animated object itself)");
        ok = false;
    }
    // The property decides how the key values read, so it comes first.
    if (auto p = j.find("property"); p != j.end()) {
        FieldScope scope(ctx, "property");
        int64_t v = 0;
        if (detail::ReadEnum(*p, v, typeid(CurveProperty), ctx)) c.property = static_cast<CurveProperty>(v);
        else return false;
    } else {
        ctx.Error("a curve needs a \"property\" (LocalRotation or LocalPosition)");
        return false;
    }
    if (auto p = j.find("interpolation"); p != j.end()) {
        FieldScope scope(ctx, "interpolation");
        int64_t v = 0;
        if (detail::ReadEnum(*p, v, typeid(CurveInterpolation), ctx)) c.interpolation = static_cast<CurveInterpolation>(v);
        else ok = false;
    }

    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty()) {
        FieldScope scope(ctx, "keys");
        ctx.Error("a curve needs a list of at least one key {\"time\", \"value\"}");
        return false;
    }
    FieldScope keysScope(ctx, "keys");
    for (size_t i = 0; i < keys->size(); ++i) {
        FieldScope keyScope(ctx, i);
        const nlohmann::json& key = (*keys)[i];
        // The size test turns away keys with extra fields.
        if (!key.is_object() || !key.contains("time") || !key.contains("value") || key.size() != 2) {
            ctx.Error("a key is {\"time\": seconds, \"value\": [...]}, got " + ReadContext::Describe(key));
            ok = false;
            continue;
        }
        double time = 0;
        {
            FieldScope scope(ctx, "time");
            if (!detail::ReadNumber(key["time"], time, ctx)) {
                ok = false;
                continue;
            }
            if (time < 0) {
                ctx.Error("key times start at 0 s");
                ok = false;
                continue;
            }
            // Compared as float, the precision the times are kept in, so two times that round to
            // the same float pass as a step. A refused key is not in `c.times`, so the next one is
            // measured against the last accepted key.
            if (!c.times.empty() && static_cast<float>(time) < c.times.back()) {
                ctx.Error("keys must be in time order (" + std::to_string(time) + " s comes after " +
                          std::to_string(c.times.back()) + " s)");
                ok = false;
                continue;
            }
        }
        FieldScope scope(ctx, "value");
        if (c.property == CurveProperty::LocalRotation) {
            Quat q(1, 0, 0, 0);
            if (!ReadRotationValue(key["value"], q, ctx)) {
                ok = false;
                continue;
            }
            c.rotations.push_back(q);
        } else {
            float v[3];
            if (!detail::ReadFloats(key["value"], v, 3, 3, "a position [x, y, z]", ctx)) {
                ok = false;
                continue;
            }
            c.positions.push_back({v[0], v[1], v[2]});
        }
        // Added after the value was read, so times and values keep the same count even when a key
        // is skipped.
        c.times.push_back(static_cast<float>(time));
    }
    if (!ok) return false;
    out = std::move(c);
    return true;
}

// Rotations are written as quaternions, so a curve authored in Euler degrees comes back in the
// four-number form. The value array of the curve's property must be as long as `times`.
nlohmann::json AnimationCurve::Write(const AnimationCurve& c) {
    nlohmann::json keys = nlohmann::json::array();
    for (size_t i = 0; i < c.times.size(); ++i) {
        nlohmann::json value;
        if (c.property == CurveProperty::LocalRotation) {
            const Quat& q = c.rotations[i];
            value = {q.x, q.y, q.z, q.w};
        } else {
            const Vec3& p = c.positions[i];
            value = {p.x, p.y, p.z};
        }
        keys.push_back({{"time", c.times[i]}, {"value", std::move(value)}});
    }
    return {{"path", c.path},
            {"property", c.property == CurveProperty::LocalRotation ? "LocalRotation" : "LocalPosition"},
            {"interpolation", c.interpolation == CurveInterpolation::Smooth ? "Smooth" : "Linear"},
            {"keys", std::move(keys)}};
}

bool FieldTraits<AnimationCurve>::Read(const nlohmann::json& j, AnimationCurve& out, ReadContext& ctx) {
    return AnimationCurve::Read(j, out, ctx);
}

nlohmann::json FieldTraits<AnimationCurve>::Write(const AnimationCurve& v, WriteContext&) { return AnimationCurve::Write(v); }

} // namespace wf
