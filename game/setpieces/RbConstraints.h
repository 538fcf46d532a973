#pragma once
// Switchable position constraints of one body; rotations stay free.
// FreezeXAxis keeps the body on its line of depth too: it freezes X and Z.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wf {

class Rigidbody;

class RbConstraints : public Component {
public:
    // Designer-set.
    Ref<Rigidbody> rb;

    void UnFreezeAll();
    void FreezeZAxis();
    void FreezeXAxis();
};

} // namespace wf
