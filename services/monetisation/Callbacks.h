#pragma once
// The object that rewarded-ad callbacks of UI controls are bound to: it keeps
// its object for the whole run from its first active frame, so bindings made
// in the loading scene still find it in the gameplay scene. The game grants
// no reward, so RewardedAdWatched does nothing and nothing calls it.
#include "engine/core/Component.h"

namespace wf {

class Callbacks : public Component {
public:
    void Start() override;

    static void RewardedAdWatched() {}
};

} // namespace wf
