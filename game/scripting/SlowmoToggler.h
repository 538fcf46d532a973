#pragma once
// Slow motion on and off for designer-bound events. The time scale is
// global: it stays as set after the level that set it is gone.
#include "engine/core/Component.h"

namespace wf {

class SlowmoToggler : public Component {
public:
    static constexpr float SlowScale = 0.25f;

    void Slowmo(bool slowmo);
};

} // namespace wf
