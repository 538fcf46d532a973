#pragma once
// A body's own sound when it hits something hard enough: a crate's knock, a
// ball's bounce. Soft touches and the chatter of a body settling stay quiet:
// a closing speed threshold, and a short rest between two plays.
#include <string>

#include "engine/core/Component.h"

namespace wf {

class ImpactSound : public Component {
public:
    // Designer-set.
    std::string sound;          // the audio manager's slot
    float minimumSpeed = 2.0f;  // m/s of closing speed at the contact
    float cooldown = 0.15f;     // s of real time between two plays

    void OnCollisionEnter(const Collision& collision) override;

private:
    double _lastPlayed = -1e9;
};

} // namespace wf
