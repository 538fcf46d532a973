#pragma once
// Where the game is heard from: put on the level camera. Positional sources
// are placed relative to this object's world position and orientation (its
// right is the right ear). When several are enabled, the last one enabled is
// used; with none, sound is heard from the world origin looking along +Z.
#include "engine/core/Component.h"

namespace wf {

class AudioListener final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace wf
