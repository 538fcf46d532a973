#pragma once
// Removes a spawned effect copy once its show is over: every particle system
// under it has stopped and its last particle died, and every flash under it
// has faded. maxLifetime bounds a copy whose particles loop for ever.
#include "engine/core/Component.h"

namespace wf {

class SpawnedEffect : public Component {
public:
    // Designer-set. Seconds of game time after which the copy goes regardless.
    float maxLifetime = 8;

    void Update() override;

    // Whether anything under this object still shows.
    bool IsShowing() const;

private:
    float _age = 0; // seconds of game time since the copy started
    bool _destroying = false;
};

} // namespace wf
