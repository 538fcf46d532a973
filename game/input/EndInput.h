#pragma once
// Lets level and scene data end the player's current input: bound to a
// designer event, it tells the controller to let go of whatever it holds.
#include "engine/core/Component.h"

namespace wf {

class EndInput : public Component {
public:
    // Sends OnEndTheInput.
    void EndTheInput();
};

} // namespace wf
