#pragma once
// The overlay that announces an interstitial: while its object is active it
// counts 2 s of game time, then asks the ad pacer to show the interstitial
// and deactivates itself. Its look is scene data.
#include "engine/core/Component.h"

namespace wf {

class AdsUI : public Component {
public:
    // Seconds of game time the overlay stays before the ad.
    static constexpr float AnnounceSeconds = 2.0f;

    void OnEnable() override;

private:
    Routine AnnounceThenShow();
};

} // namespace wf
