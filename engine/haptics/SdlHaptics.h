#pragma once
// The first haptic device SDL finds, driven by its simple rumble. A device that
// will not open or rumble leaves the backend silent (logged once).
#include "engine/haptics/HapticsBackend.h"

struct _SDL_Haptic;

namespace wf {

class SdlHaptics final : public HapticsBackend {
public:
    // Opens the device; HasDevice() says whether one answered.
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Play(const HapticPattern& pattern) override;
    bool HasDevice() const override { return _device != nullptr; }

private:
    _SDL_Haptic* _device = nullptr;
    bool _ownsSubsystem = false;
};

} // namespace wf
