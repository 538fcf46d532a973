#pragma once
// One keyframed channel of a clip: the local rotation or the local position of
// the bone at `path` (names separated by "/", relative to the animated object;
// empty = the object itself). Rotations interpolate by slerp, the shortest way
// between neighbouring keys, so keys more than 180 degrees apart need one in
// between. Smooth interpolation eases in and out of every key (zero speed at
// each key), which suits sways and bobs that turn round at their extremes.
// Invariant: at least one key; times ascending (equal times make a step); one
// value per time in the array of the curve's property.
//
// Data form (an item of a clip's "curves"):
//   {"path": "pelvis/spine/chest", "property": "LocalRotation", "interpolation": "Smooth",
//    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1.5, "value": [-2, 0, 0]}]}
// A rotation value is Euler degrees [x, y, z] (applied Z, X, Y) or a
// quaternion [x, y, z, w]; a position value is [x, y, z] in metres.
// "interpolation" defaults to Linear.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/reflect/FieldTraitsFwd.h"

namespace wf {

class ReadContext;
class WriteContext;

enum class CurveProperty { LocalRotation, LocalPosition };
enum class CurveInterpolation { Linear, Smooth };

class AnimationCurve {
public:
    std::string path;
    CurveProperty property = CurveProperty::LocalRotation;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    std::vector<float> times;    // seconds from the clip's start, ascending
    std::vector<Quat> rotations; // one per time, for LocalRotation
    std::vector<Vec3> positions; // one per time (metres), for LocalPosition

    static AnimationCurve Rotation(std::string path, CurveInterpolation interpolation,
                                   std::vector<std::pair<float, Quat>> keys);
    static AnimationCurve Position(std::string path, CurveInterpolation interpolation,
                                   std::vector<std::pair<float, Vec3>> keys);

    size_t GetKeyCount() const { return times.size(); }
    float GetEndTime() const;
    // Before the first key: the first value; after the last: the last value.
    Quat SampleRotation(float seconds) const;
    Vec3 SamplePosition(float seconds) const;

    static bool Read(const nlohmann::json& value, AnimationCurve& out, ReadContext& ctx);
    static nlohmann::json Write(const AnimationCurve& curve);

private:
    // The key before `seconds` and the blend factor towards the next one
    // (already eased for Smooth).
    std::pair<size_t, float> Locate(float seconds) const;
};

template <> struct FieldTraits<AnimationCurve> {
    static bool Read(const nlohmann::json& j, AnimationCurve& out, ReadContext& ctx);
    static nlohmann::json Write(const AnimationCurve& v, WriteContext& ctx);
};

} // namespace wf
