#pragma once
// The noise stage of a virtual camera: a smooth procedural wobble of the
// camera's position and rotation. The profile (how far each axis may move and
// how fast the wobble runs) is designer-set; the two gains are what code turns
// at run time, so a shake is "amplitude up for a while, then back to 0".
//
// Invariant: with amplitudeGain 0 both offsets are exactly zero, so a silent
// stage leaves the camera where the scene put it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace wf {

class CameraNoise : public Component {
public:
    // Designer-set profile.
    Vec3 positionAmplitude{0.05f, 0.05f, 0.02f}; // metres per unit of amplitude gain, camera axes
    Vec3 rotationAmplitude{0.6f, 0.6f, 1.2f};    // degrees per unit of amplitude gain (pitch, yaw, roll)
    float frequency = 25;                        // wobbles per second at frequency gain 1
    // Designer-set, driven at run time.
    float amplitudeGain = 0; // 0: still
    float frequencyGain = 1;

    float GetAmplitudeGain() const { return amplitudeGain; }
    void SetAmplitudeGain(float gain) { amplitudeGain = gain; }
    float GetFrequencyGain() const { return frequencyGain; }
    void SetFrequencyGain(float gain) { frequencyGain = gain; }

    // Advances the noise clock by seconds of game time, sped up by the frequency gain.
    void Advance(float seconds) { _time += static_cast<double>(seconds) * frequencyGain; }
    // Offsets at the current noise time: metres along the camera's own axes,
    // and degrees about them.
    Vec3 GetPositionOffset() const;
    Vec3 GetRotationOffset() const;

    // Smooth noise in -1..1 (1D gradient noise: continuous, 0 at whole numbers).
    static float Gradient1D(double x, uint32_t seed);

private:
    Vec3 Sample(const Vec3& amplitude, uint32_t seedBase) const;
    double _time = 0; // noise clock, in wobbles of the profile
};

} // namespace wf
