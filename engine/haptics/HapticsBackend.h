#pragma once
// Where vibration requests go. One backend serves the whole process.
#include <cstdint>

namespace wf {

// One buzz of the motor.
struct HapticPattern {
    float strength = 0.8f;     // 0..1
    uint32_t milliseconds = 60;
};

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Play(const HapticPattern& pattern) = 0;
    // Whether requests reach a real motor.
    virtual bool HasDevice() const = 0;
};

} // namespace wf
