#pragma once
// A blast that kills every puppet within destructionRadius, set off by a
// designer-bound event or by its own body hitting something faster than
// velocityValue. It only breaks puppets (with the all-muscle kick) and
// throws loose bodies; it sets off no explosives. It blasts once.
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/DesignerEvent.h"
#include "game/damage/BodySpeed.h"

namespace wf {

class Collider;
class Rigidbody;
class Transform;

class AreaDamage : public Component {
public:
    // Designer-set.
    float destructionRadius = 0; // metres
    AssetRef<Prefab> destructionVfx; // optional
    DesignerEvent actionAfterBlast;
    float velocityValue = 0; // metres per second of _rb that sets the blast off on contact
    Ref<Collider> myCol; // left out of the sweep
    bool dontDisableOnDestruction = false;
    Ref<Rigidbody> _rb; // the body whose contacts are tested; none: contacts do nothing
    // Newton-seconds at the centre, falling to 0 at the radius; 0: no push.
    float blastForce = 0;
    float blastLift = 0; // metres below the centre the push starts from; tips bodies up

    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    float GetKillingVelocity() const { return velocityValue; }
    bool IsExploded() const { return _isExploded; }
    void SetExploded(bool exploded) { _isExploded = exploded; }

    void Explode();
    // The source is not used; a second call does nothing.
    void Explode(Transform* direction);

private:
    BodySpeed _speed;
    bool _calledTheExplodeMethod = false;
    bool _isExploded = false;
};

} // namespace wf
