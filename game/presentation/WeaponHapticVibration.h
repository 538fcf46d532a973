#pragma once
// A marker that level data puts on weapon props. It holds no fields and does
// nothing by itself; registering it lets the level files that carry it load
// without an unknown-component error.
#include "engine/core/Component.h"

namespace wf {

class WeaponHapticVibration : public Component {};

} // namespace wf
