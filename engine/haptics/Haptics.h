#pragma once
// The game's one door to vibration. Until a backend is installed, the first
// request picks one: SDL's haptic device when the platform layer is up and has
// one, otherwise the silent recorder (headless runs and machines without a
// motor). Whether the player allows vibration is the caller's business.
#include <memory>

#include "engine/haptics/HapticsBackend.h"

namespace wf {

class Haptics {
public:
    // The standard short buzz of a hit.
    static constexpr HapticPattern Standard{0.8f, 60};

    static void Play(const HapticPattern& pattern = Standard);
    // Installs a backend (nullptr: pick again at the next request).
    static void SetBackend(std::unique_ptr<HapticsBackend> backend);
    static HapticsBackend& Backend();
};

} // namespace wf
