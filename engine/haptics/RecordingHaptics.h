#pragma once
// A silent motor that remembers every request, for tests and headless runs.
#include <vector>

#include "engine/haptics/HapticsBackend.h"

namespace wf {

class RecordingHaptics final : public HapticsBackend {
public:
    void Play(const HapticPattern& pattern) override;
    bool HasDevice() const override { return false; }

    const std::vector<HapticPattern>& GetRequests() const { return _requests; }
    void Clear() { _requests.clear(); }

private:
    std::vector<HapticPattern> _requests;
};

} // namespace wf
