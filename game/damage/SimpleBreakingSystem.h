#pragma once
// A crate, a pane: comes apart when the web taps it or a puppet or prop hits
// it. Its pieces (kinematic until then) turn loose and fall; the intact
// collider is disabled and the intact look may hide. Every Break() repeats
// those steps and invokes _onBreakingTriggered; the burst, the effect, the
// sound and the fading of the pieces come with the first break only.
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/DesignerEvent.h"
#include "game/core/IBreakable.h"

namespace wf {

class Collider;
class GameObject;
class Rigidbody;

class SimpleBreakingSystem : public Component, public IBreakable {
public:
    // Designer-set.
    bool hidePlacementObject = false;
    Ref<GameObject> placementObject; // optional: the intact look or holder
    std::vector<Ref<Rigidbody>> attachedRb; // the pieces
    Ref<Collider> attachedCol; // optional: the intact collider
    DesignerEvent _onBreakingTriggered;
    // Metres per second given to each piece away from the prop's centre (and
    // a little up) at the first break; 0: they only fall.
    float piecesBurstSpeed = 0;
    AssetRef<Prefab> breakVfx; // optional, spawned at the first break
    std::string breakSound;    // optional: a sound slot, played once at the first break
    // Seconds after the first break before the pieces fade, and how long the
    // fade takes; they are hidden after it. A negative delay keeps them.
    float piecesFadeDelay = -1;
    float piecesFadeTime = 0.6f;

    void Break() override;
    void Update() override;

    bool IsBroken() const { return _broken; }

private:
    void Burst();
    void Fade(float alpha);

    bool _broken = false;
    bool _faded = false;
    float _sinceBreak = 0; // seconds of game time
};

} // namespace wf
