#pragma once
// A barrel, a gas can: blows up once and sets off everything explodable in
// destructionRadius (puppet parts, other explosives, props), throws loose
// bodies out of it, shows its effect and asks for "Explosion". Because every
// explosive is itself explodable, one blast sets off the next within the same
// frame: a chain.
//
// Invariant: each explosive blasts at most once. It counts as exploded from
// the moment its blast starts, so an explosive it sets off never sets it off
// again in return (which would run the first blast a second time, nested in
// the second: two effects, two sounds, two actionAfterBlast). A chain is as
// deep as the explosives it reaches, each once.
//
// Base of ExplosiveDamage and ExplosiveWithVelocity, which differ only in
// how a puppet part's touch kills (KillMethod).
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/DesignerEvent.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/core/IDamage.h"
#include "game/core/IExplodeable.h"
#include "game/damage/BodySpeed.h"

namespace wf {

class Collider;
class Rigidbody;

class Explosive : public Component, public IDamage, public IExplodeable {
public:
    // Designer-set.
    float destructionRadius = 0;     // metres
    AssetRef<Prefab> destructionVfx; // optional
    DesignerEvent actionAfterBlast;
    // Metres per second: its own speed above which touching a damager sets
    // it off; for ExplosiveWithVelocity also the speed that kills.
    float velocityValue = 0;
    Ref<Collider> myCol; // its own collider, left out of the sweep
    bool dontDisableOnDestruction = false;
    // Newton-seconds at the centre, falling to 0 at the radius; 0: no push.
    float blastForce = 0;
    float blastLift = 0; // metres below the centre the push starts from; tips bodies up

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    float GetKillingVelocity() const override { return velocityValue; }
    bool IsExploded() const override { return _isExploded; }
    // Blasts unless it already has.
    void Explode();
    // From another blast; the source is not used.
    void Explode(Transform* source) override;

    // Metres per second, as the latest contacts judge it.
    float GetOwnSpeed() const { return _speed.Of(_rb.Get()); }

protected:
    Ref<Rigidbody> _rb; // its own body, taken when first active

private:
    void TouchedSomething(Collider* other);

    BodySpeed _speed;
    bool _calledTheExplodeMethod = false;
    bool _isExploded = false;
};

// The fields every explosive shares, for the registrations of both kinds.
template <class T> void DescribeExplosive(TypeBuilder<T>& t) {
    t.Field("destructionRadius", &T::destructionRadius);
    t.Field("destructionVfx", &T::destructionVfx);
    t.Field("actionAfterBlast", &T::actionAfterBlast);
    t.Field("velocityValue", &T::velocityValue);
    t.Field("myCol", &T::myCol);
    t.Field("dontDisableOnDestruction", &T::dontDisableOnDestruction);
    t.Field("blastForce", &T::blastForce);
    t.Field("blastLift", &T::blastLift);
    t.Method("Explode", static_cast<void (T::*)()>(&T::Explode));
}

} // namespace wf
