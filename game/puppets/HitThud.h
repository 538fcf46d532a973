#pragma once
// What a hard hit that does not kill sounds and looks like: a thud (the
// "Thud" sound) and a small puff of dust where the part struck,
// and, for a slam, a knock-down that keeps the puppet limp for a moment so
// that it can be grabbed again before it gets up. On a puppet's root, beside its handler;
// its body parts report their contacts to it. One hit per puppet per
// cooldown: a body lands on several parts at once.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/AssetRef.h"

namespace wf {

class Prefab;
class PuppetHandler;

class HitThud : public Component {
public:
    // Name of the dust effect prefab the builder gives every puppet.
    static constexpr const char* DefaultDustPuff = "Effects/DustPuff";
    // The sound slot; its clips are "Thud" and the variants "Thud_0" ...
    static constexpr const char* ThudSound = "Thud";

    // ---- designer-set ----
    Ref<PuppetHandler> puppetHandler;
    AssetRef<Prefab> dustPuff; // optional
    float thudSpeed = 4.0f;    // metres per second of closing speed: slower touches are silent
    float cooldown = 0.3f;     // seconds of game time between two thuds of this puppet
    float knockDownSpeed = 8.0f; // metres per second: a hit this hard also keeps the puppet down
    // Seconds a dust copy lives: its particles are gone by then.
    static constexpr float DustLifetime = 1.5f;
    // Pin weight at or below which a puppet counts as limp (held, flying, just let go).
    static constexpr float LimpPinWeight = 0.05f;

    // A part of this puppet struck something at `speed` (m/s) at `point`,
    // and the contact killed nobody. False when it was too soft or too soon.
    bool OnPartHit(const Vec3& point, float speed);

    int GetThudCount() const { return _thuds; }

private:
    double _lastThud = -1e9; // game seconds
    int _thuds = 0;
};

} // namespace wf
