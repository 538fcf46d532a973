#pragma once
// A body a MagneticField may move (IAttractable). It starts out of the
// fields' reach; SetAttraction(true) frees it, SetAttraction(false) takes it
// out at once and, attractionDelay seconds of real time later, freezes it
// where the field left it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/core/IAttractable.h"

namespace wf {

class Rigidbody;

class PuppetAttraction : public Component, public IAttractable {
public:
    // Designer-set.
    Ref<Rigidbody> rb;
    float attractionDelay = 0; // seconds of real time

    void OnDestroy() override;

    bool CanBeAttracted() const override { return _canBeAttracted; }
    void SetCanBeAttracted(bool value) { _canBeAttracted = value; }
    void Attract(const Vec3& direction, float force) override;
    void SetAttraction(bool val);

private:
    bool _canBeAttracted = false;
    Tween _freeze;
};

} // namespace wf
